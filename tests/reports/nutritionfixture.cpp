/*
 * Fills an empty stock database with a small kitchen whose report figures can be worked out by
 * hand. Rows go in by dependency, since the later ones need the ids of the earlier: units,
 * products and stores, then the dish and its plan day, then receipts, day menus, expenses and
 * norms. The ids the tests need stay in the fixture's fields, the rest in local variables. Drafts,
 * unequal eater counts and a second store are mixed in so that a report that ignores one of them
 * gets a different figure.
 */
#include "nutritionfixture.h"

namespace nutritiontest {

namespace {

// Adds the column only where the table lacks it, so it works with either form of the schema.
void ensureField(dao::Database& db, const char* table, const dao::FieldDef& field) {
    if (db.tableDef(QLatin1String(table)).fieldIndex(field.name) < 0) db.addField(QLatin1String(table), field);
}

}  // namespace

NutritionFixture::NutritionFixture(stocktest::StockDb& s) {
    dao::Database& db = s.db();
    // Has to come before the day menus, whose INSERT names this column.
    ensureField(db, "day_menu", dao::makeField(QStringLiteral("idd_tm"), dao::dbText, 255));
    kg = s.unit(QStringLiteral("кг"), 1000);
    // The coefficient is grams per unit, so 18 eggs weigh 18 × 40 = 720 g.
    piece = s.unit(QStringLiteral("шт"), 40);
    milk = s.product(QStringLiteral("Молоко"), kg);
    eggs = s.product(QStringLiteral("Яйцо"), piece);
    potato = s.product(QStringLiteral("Картофель"), kg);
    // Per 100 g: protein, fat, carbohydrates, energy, inedible share.
    const auto compose = [&](long long p, double protein, double fat, double carbohyd, double calories, double inedible) {
        db.execute(QStringLiteral("UPDATE products SET protein = ?1, fat = ?2, carbohyd = ?3, calories = ?4, procNe = ?5 WHERE id = ?6"),
                   {protein, fat, carbohyd, calories, inedible, p});
    };
    compose(milk, 2.8, 3.2, 4.7, 58, 0);
    // With 12 % inedible, 400 g of eggs give 400 × 1.57 × 0.88 = 552.64 kcal.
    compose(eggs, 12.7, 11.5, 0.7, 157, 12);
    // The inedible share is 0 here; the potatoes' loss comes from the dish's recipe instead, 40 g
    // brutto to 30 g netto.
    compose(potato, 2, 0.4, 16.3, 77, 0);
    store = s.store(QStringLiteral("Основной"));
    // Holds only the potatoes, so a statement for the main store has to lose exactly that product.
    otherStore = s.store(QStringLiteral("Овощной"));

    menuType = s.insert(QStringLiteral("INSERT INTO type_menu (tname, status) VALUES ('Основное', 1)"), {});
    // Both types of eaters share one type of menu, so a single day menu serves them both.
    nursery = s.insert(QStringLiteral("INSERT INTO type_eating (ename, shname, status, id_type_menu) VALUES ('Ясли', '1-3', -1, ?1)"),
                       {menuType});
    garden = s.insert(QStringLiteral("INSERT INTO type_eating (ename, shname, status, id_type_menu) VALUES ('Сад', '3-7', -1, ?1)"),
                      {menuType});
    // The dish per 100 g: milk 100/100, potato 40/30; a portion is 150 g (nursery) or 200 g (garden).
    dish = s.insert(QStringLiteral("INSERT INTO card_recipes (cname) VALUES ('Пюре на молоке')"), {});
    const QString line = QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isCard, isComment, isVariant) "
                                        "VALUES (?1, ?2, ?3, ?4, 0, 0, 0)");
    s.insert(line, {dish, milk, 100, 100});
    // A nursery portion of 150 g takes 60 g of potatoes, a garden portion of 200 g takes 80 g.
    s.insert(line, {dish, potato, 40, 30});
    s.insert(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?1, ?2, 150)"), {dish, nursery});
    s.insert(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?1, ?2, 200)"), {dish, garden});
    planDay = s.insert(QStringLiteral("INSERT INTO days (dname, id_type_menu) VALUES ('День 1', ?1)"), {menuType});
    s.insert(QStringLiteral("INSERT INTO plan_menu (id_day, id_card_recipes) VALUES (?1, ?2)"), {planDay, dish});

    // Stock: a receipt before the period, and one on day 2 with dearer milk.
    const long long first = s.receipt(QDate(2024, 3, 1), true);
    // Received before the period, so it covers the expenses of day 1 and sets the planned price of
    // milk there, but must not appear in the receipt statement.
    const long long milk1 = s.batch(milk, kg, 20, first, store, QDate(2024, 3, 20), 80);
    const long long eggs1 = s.batch(eggs, piece, 200, first, store, QDate(2024, 3, 20), 10);
    const long long potato1 = s.batch(potato, kg, 30, first, otherStore, QDate(2024, 3, 30), 30);
    // The only executed receipt within the period: 10 kg at 90 make the receipt statement's 900.
    const long long milk2 = s.batch(milk, kg, 10, s.receipt(day(2), true, QStringLiteral("2")), store, QDate(2024, 3, 20), 90);
    s.batch(milk, kg, 50, s.receipt(day(3), false, QStringLiteral("3")), store, QDate(2024, 3, 20), 70);  // a draft

    // Day menus on all five days, each with two dishes whose counts differ: the larger counts.
    for (int n = 1; n <= 5; ++n) {
        // idd_tm joins the menu type and the plan day with an asterisk: type 3 and day 7 would
        // give "3*7".
        const long long menu = s.insert(QStringLiteral("INSERT INTO day_menu (ddate, id_type_menu, idd_tm) VALUES (?1, ?2, ?3)"),
                                        {day(n).toString(Qt::ISODate), menuType,
                                         QStringLiteral("%1*%2").arg(menuType).arg(planDay)});
        for (int k = 0; k < 2; ++k) {
            const long long point = s.insert(
                QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_day_menu) VALUES (?1, ?2)"), {dish, menu});
            // The first dish has 10 eaters (8 on day 3) and the second one fewer. Adding them
            // would give 19, and taking the last would give 9.
            const int nurseryCount = (n == 3 ? 8 : 10) - k;
            s.insert(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?1, ?2, ?3)"),
                     {point, nursery, nurseryCount});
            s.insert(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?1, ?2, 20)"),
                     {point, garden});
        }
    }

    // Executed expenses with their menu-requirements: (day, batch, product, type, quantity).
    struct Issue {
        int day;
        long long batch, product, type;
        double quantity;
    };
    // On day 2 the nursery gets the new milk at 90 and the garden the old at 80, so one product
    // has two prices on one day. Day 5 has no issue at all.
    const Issue issues[] = {
        {1, milk1, milk, nursery, 1},   {1, milk1, milk, garden, 2},     {1, eggs1, eggs, nursery, 10},
        {1, eggs1, eggs, garden, 20},   {1, potato1, potato, nursery, 1}, {1, potato1, potato, garden, 2},
        {2, milk2, milk, nursery, 1},   {2, milk1, milk, garden, 2},     {3, eggs1, eggs, nursery, 8},
        {3, eggs1, eggs, garden, 20},   {4, potato1, potato, garden, 1.5},
    };
    // Keyed by day, so that the issues of a day share one expense document and one
    // menu-requirement.
    std::map<int, long long> documents, requirements;
    for (const Issue& i : issues) {
        // The first issue of a day creates both. The document comes first because the requirement
        // stores its id in id_ex.
        if (!documents.count(i.day)) {
            documents[i.day] = s.expenseDoc(day(i.day), true);
            requirements[i.day] = s.insert(QStringLiteral("INSERT INTO MENUTR (date, status, id_ex) VALUES (?1, -1, ?2)"),
                                           {day(i.day).toString(Qt::ISODate), documents[i.day]});
        }
        const long long l = s.expenseLine(documents[i.day], i.batch, i.quantity);
        // expenseLine is not given the type of eaters, so it is written afterwards; the reports by
        // type need it to divide the cost.
        db.execute(QStringLiteral("UPDATE expense SET id_type_eating = ?1 WHERE id = ?2"), {i.type, l});
        // The requirement's line for one eater: the dish's grams of the product (eggs are not in
        // its recipe, so their netto stays their brutto).
        s.insert(QStringLiteral("INSERT INTO MENUTR_POINT (IDM, id_product, id_type_eating, id_card, kol) VALUES (?1, ?2, ?3, ?4, 50)"),
                 {requirements[i.day], i.product, i.type, dish});
    }
    // A draft expense on day 3 counts nowhere.
    s.expenseLine(s.expenseDoc(day(3), false), milk1, 5);

    // Norms per product group: the nursery has three groups, the garden one.
    const QString norm = QStringLiteral("INSERT INTO norms (id_type_eating, norm, id_product, gname) VALUES (?1, ?2, ?3, ?4)");
    s.insert(norm, {nursery, 150, milk, QStringLiteral("Молоко")});
    s.insert(norm, {nursery, 100, potato, QStringLiteral("Картофель")});
    s.insert(norm, {nursery, 20, eggs, QStringLiteral("Яйцо")});
    // The garden gets no norm for potatoes or eggs, although it is issued both.
    s.insert(norm, {garden, 200, milk, QStringLiteral("Молоко")});
    // Only the nursery has a row here, which lets the tests tell a missing norm from a norm of
    // zero.
    s.insert(QStringLiteral("INSERT INTO FNORMS (id_type_eating, nprotein, nfat, ncarbohyd, ncalories) VALUES (?1, 42, 47, 203, 1400)"),
             {nursery});
}

}  // namespace nutritiontest
