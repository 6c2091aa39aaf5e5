/*
 * Fills the database for the automatic order tests with small helpers, most of which insert one
 * row and, where a test needs it later, return its id. The ids chain the helpers together: a menu
 * type comes first, then its eater types and plan days, then cards with their lines and portions,
 * and at the end the dishes placed on days. Yes/no columns are written as -1 for Yes and 0 for No.
 * ScriptUi stands in for the windows and answers from a queue the test fills beforehand.
 */
#include "autoorderfixture.h"

namespace autoordertest {

OrderDb::OrderDb() {
    // CarryOverTest writes this column itself, so it is added when the table comes without it; the
    // check keeps it from being added twice.
    if (db().tableDef(QStringLiteral("VREM_OS")).fieldIndex(QStringLiteral("id_ed_izmer")) < 0)
        db().addField(QStringLiteral("VREM_OS"), dao::makeField(QStringLiteral("id_ed_izmer"), dao::dbLong));
    settings(true, true);
}

// There is no WHERE, so this sets both switches in whatever rows INF has; with an empty INF it
// would change nothing.
void OrderDb::settings(bool storeKeeping, bool autoWriteOffOff) {
    db().execute(QStringLiteral("UPDATE INF SET VestSkl = ?1, AvtSpis = ?2"), {storeKeeping ? -1 : 0, autoWriteOffOff ? -1 : 0});
}

long long OrderDb::menuType(const QString& name) {
    return insert(QStringLiteral("INSERT INTO type_menu (tname) VALUES (?1)"), {name});
}

long long OrderDb::eaterType(long long menuType, const QString& shortName, bool onAllowance) {
    return insert(QStringLiteral("INSERT INTO type_eating (ename, shname, status, id_type_menu) VALUES (?1, ?1, ?2, ?3)"),
                  {shortName, onAllowance ? -1 : 0, menuType});
}

std::vector<long long> OrderDb::cycle(long long menuType, int n) {
    std::vector<long long> ids;
    for (int i = 1; i <= n; ++i)
        ids.push_back(insert(QStringLiteral("INSERT INTO days (dname, id_type_menu) VALUES (?1, ?2)"),
                             {QStringLiteral("День %1").arg(i), menuType}));
    return ids;
}

long long OrderDb::parameters(long long menuType, int days, const std::vector<std::pair<long long, int>>& eaters,
                              long long store) {
    const long long id = insert(QStringLiteral("INSERT INTO AVTZAK (id_storge, id_type_menu, day) VALUES (?1, ?2, ?3)"),
                                {store, menuType, days});
    for (const auto& [eater, kol] : eaters)
        insert(QStringLiteral("INSERT INTO AVTZAK_POINT (IDAvt, id_type_eating, kol) VALUES (?1, ?2, ?3)"), {id, eater, kol});
    return id;
}

long long OrderDb::order(const QDate& date, bool approved, long long menuType, long long startDay) {
    const long long id = insert(QStringLiteral("INSERT INTO orders (odate, status) VALUES (?1, ?2)"),
                                {date.toString(Qt::ISODate), approved ? -1 : 0});
    insert(QStringLiteral("INSERT INTO ZAKAZ (id_type_menu, id_day, id_orders) VALUES (?1, ?2, ?3)"), {menuType, startDay, id});
    return id;
}

// The row names a day but no card, unlike planDish(), so the day is in the plan without a dish.
void OrderDb::planMenuRow(long long dayId) {
    insert(QStringLiteral("INSERT INTO plan_menu (id_day) VALUES (?1)"), {dayId});
}

long long OrderDb::card(const QString& name) {
    return insert(QStringLiteral("INSERT INTO card_recipes (cname) VALUES (?1)"), {name});
}

void OrderDb::productLine(long long card, long long product, double brutto, double netto) {
    insert(QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isComment, isVariant, isCard) "
                          "VALUES (?1, ?2, ?3, ?4, 0, 0, 0)"),
           {card, product, brutto, netto});
}

// The inner card's id goes into id_product, and only isCard = -1 tells it from a product id. The
// one weight given is stored as both brutto and netto.
void OrderDb::nestedLine(long long card, long long inner, double netto) {
    insert(QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isComment, isVariant, isCard) "
                          "VALUES (?1, ?2, ?3, ?3, 0, 0, -1)"),
           {card, inner, netto});
}

void OrderDb::portion(long long card, long long eaterType, double grams) {
    insert(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?1, ?2, ?3)"), {card, eaterType, grams});
}

void OrderDb::planDish(long long dayId, long long card) {
    insert(QStringLiteral("INSERT INTO plan_menu (id_day, id_card_recipes) VALUES (?1, ?2)"), {dayId, card});
}

// Both columns are written on each call, so leaving out the price sets plpris to null even if it
// had a value.
void OrderDb::rule(long long product, const QVariant& ruleOkr, const QVariant& plannedPrice) {
    db().execute(QStringLiteral("UPDATE products SET rule_okr = ?1, plpris = ?2 WHERE id = ?3"), {ruleOkr, plannedPrice, product});
}

std::optional<long long> ScriptUi::chooseDay(const autoorder::DayChoice& choice) {
    // The question is noted before the queue is looked at, so a cancelled one is in the list too.
    // A queued nullopt also cancels, which lets a test cancel between two answers.
    asked.push_back(choice);
    if (answers.empty()) return std::nullopt;
    const auto a = answers.front();
    answers.pop_front();
    return a;
}

}  // namespace autoordertest
