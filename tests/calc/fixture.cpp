/*
 * Fills a test database with a small kitchen: units, products, eating groups, a soup with dishes
 * nested two deep, and deliveries around 10 March 2024. The constructor builds it through the same
 * short helpers that the tests use to add their own cards and batches. Expected figures in the
 * tests are worked out from these quantities and prices, so a change here moves them. Flags are
 * stored as -1 for true and 0 for false.
 */
#include "fixture.h"

#include "calc/season.h"

#include <QStringList>

namespace calctest {

// The map is walked in key order, not in the order written, so names, marks and parameters are
// gathered in one pass to stay matched: vname and ispCard give (ispCard,vname) VALUES (?1,?2).
qint64 insert(dao::Database& db, const QString& table, const QVariantMap& values) {
    QStringList names, marks;
    QVariantList params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        names << it.key();
        params << it.value();
        marks << QStringLiteral("?%1").arg(params.size());
    }
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(','), marks.join(',')), params);
    return db.lastInsertId();
}

qint64 Kitchen::card(const QString& name, qint64 category) {
    return insert(db, "card_recipes", {{"cname", name}, {"id_type_meal", category}});
}

// The planned price is for one unit: 50 for a kilogram with koef 1000 is 0.05 per gram. A null
// QVariant leaves the product without one.
qint64 Kitchen::product(const QString& name, qint64 unit, const QVariant& plannedPrice, double fat) {
    return insert(db, "products",
                  {{"pname", name}, {"id_ed_izmer", unit}, {"plpris", plannedPrice}, {"fat", fat}, {"rule_okr", 1}});
}

qint64 Kitchen::line(qint64 c, qint64 p, double brutto, double netto) {
    return insert(db, "recipes",
                  {{"id_card_recipes", c}, {"id_product", p}, {"brutto", brutto}, {"netto", netto}, {"isCard", 0},
                   {"isComment", 0}, {"isVariant", 0}});
}

// isCard -1 makes id_product hold the id of a card instead of a product.
qint64 Kitchen::nested(qint64 c, qint64 n, double netto) {
    return insert(db, "recipes",
                  {{"id_card_recipes", c}, {"id_product", n}, {"brutto", netto}, {"netto", netto}, {"isCard", -1},
                   {"isComment", 0}, {"isVariant", 0}});
}

qint64 Kitchen::receipt(const QDate& date, bool executed) {
    return insert(db, "receipt", {{"rdate", date}, {"status", executed ? -1 : 0}});
}

// Unit 0 means kilograms. The batch's own status stays 0, so whether it counts depends on its
// receipt.
void Kitchen::batch(qint64 p, qint64 r, const QVariant& cost, qint64 unit) {
    insert(db, "storage",
           {{"id_product", p}, {"id_receipt", r}, {"cost", cost}, {"id_ed_izmer", unit ? unit : kg}, {"status", 0},
            {"quantity", 10}});
}

void Kitchen::setSeasonality(bool on) {
    // The UPDATE changes nothing in an empty table, so the row has to exist first.
    if (db.scalar("SELECT count(*) FROM INF").toInt() == 0) insert(db, "INF", {{"Sezonnost", 0}});
    db.execute("UPDATE INF SET Sezonnost = ?1", {on ? -1 : 0});
}

Kitchen::Kitchen(dao::Database& d) : db(d) {
    // Units come first: the products below store their ids, and batch falls back on kg.
    kg = insert(db, "ed_izmer", {{"ename", "кг"}, {"koef", 1000}});
    piece = insert(db, "ed_izmer", {{"ename", "шт"}, {"koef", 50}});
    noKoef = insert(db, "ed_izmer", {{"ename", "упак"}, {"koef", 0}});
    potato = product("Картофель", kg, 50);
    carrot = product("Морковь", kg, 120);
    butter = product("Масло сливочное", kg, 80);
    salt = product("Соль", kg, QVariant());
    onion = product("Лук", kg, 2.5);
    small = insert(db, "type_eating", {{"ename", "Ясли"}, {"shname", "1-3"}, {"status", -1}, {"id_type_menu", 1}});
    big = insert(db, "type_eating", {{"ename", "Сад"}, {"shname", "3.7"}, {"status", -1}, {"id_type_menu", 1}});
    breakfast = insert(db, "eating", {{"ename", "Завтрак"}, {"TIME", "1899-12-30 08:30:00"}});
    lunch = insert(db, "eating", {{"ename", "Обед"}, {"TIME", "1899-12-30 12:00:00"}});

    soup = card("Суп картофельный");
    roux = card("Зажарка");
    base = card("Масляная основа");
    line(soup, potato, 120, 90);
    insert(db, "recipes", {{"id_card_recipes", soup}, {"isComment", -1}, {"isVariant", 0}, {"isCard", 0},
                           {"comment", "Подавать горячим"}});
    // A variant row must stay out of the cost: at 0.01 per gram its 500 g would add 10 to a 200 g
    // portion that costs 16.
    insert(db, "recipes", {{"id_card_recipes", soup}, {"id_product", salt}, {"brutto", 500}, {"netto", 500},
                           {"isVariant", -1}, {"isComment", 0}, {"isCard", 0}});
    // Butter reaches the soup through two levels: 100 × 20 / 100 = 20 g per 100 g of roux, 10 g
    // per 100 g of soup, so 20 g in a portion of 200 g.
    nested(soup, roux, 50);
    line(roux, carrot, 30, 24);
    nested(roux, base, 20);
    line(base, butter, 100, 100);
    insert(db, "output", {{"id_card_recipe", soup}, {"id_type_eating", small}, {"output1", 200}});
    insert(db, "output", {{"id_card_recipe", soup}, {"id_type_eating", big}, {"output1", 250}});

    // Deliveries up to the price date 10 March 2024.
    batch(potato, receipt({2024, 3, 1}, true), 40);          // older delivery
    const qint64 latest = receipt({2024, 3, 5}, true);       // two prices on the latest date
    batch(potato, latest, 50);
    batch(potato, latest, 60);
    batch(potato, receipt({2024, 3, 8}, false), 100);        // a draft receipt never counts
    batch(carrot, receipt({2024, 4, 1}, true), 90);          // delivered after the date only
    batch(butter, receipt({2024, 3, 2}, true), 80);
    batch(onion, receipt({2024, 3, 2}, true), 2.5);
    insert(db, "storage", {{"id_product", salt}, {"cost", 10}, {"id_ed_izmer", kg}, {"status", -1},
                           {"quantity", 1}});                // executed by itself, without a date
    setSeasonality(false);
    test::messages().clear();
    // Runs after the products exist, because the periods are made for the products found. Filling
    // the table shows a message, which is cleared so that tests start with none.
    calc::CheckSeasonTable(db);
    test::messages().clear();
}

}  // namespace calctest
