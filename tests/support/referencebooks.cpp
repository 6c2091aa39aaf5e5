// The shared fixture of filled reference books.
#include "support/testsupport.h"

namespace test {

namespace {

// One insert: the SQL as UTF-8 bytes, and the values for its ?1, ?2 placeholders in that order.
struct Statement {
    const char* sql;
    QVariantList values;
};

}  // namespace

// Meant for a freshly made database: the ids are literal 1s, so a second call on the same file
// would try to insert the same ids again.
void fillReferenceBooks(dao::Database& db) {
    // Parents come before children: ed_izmer and product_group before products, days and eating
    // before plan_menu, receipt before storage. Keep that order when adding a row, so that a
    // reference finds its row already there. The meal's TIME is 12:00 on 30 December 1899, the
    // zero day of Access dates, which makes it a bare time of day.
    const Statement rows[] = {
        {"INSERT INTO type_meal (id, tname) VALUES (1, ?1)", {"Супы"}},
        {"INSERT INTO type_culinary (id, cname) VALUES (1, ?1)", {"Варка"}},
        {"INSERT INTO product_group (id, pname) VALUES (1, ?1)", {"Овощи"}},
        {"INSERT INTO ed_izmer (id, ename, koef) VALUES (1, ?1, ?2)", {"кг", 1000}},
        {"INSERT INTO products (id, PNAME, id_ed_izmer, id_product_group) VALUES (1, ?1, 1, 1)", {"Морковь"}},
        {"INSERT INTO type_menu (id, tname, status, sezon) VALUES (1, ?1, 1, 1)", {"Основное"}},
        {"INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES (1, ?1, ?2, -1, 1)", {"Ясли", "Я"}},
        {"INSERT INTO card_recipes (id, cname, id_type_meal, id_type_culinary, id_receptur, number) VALUES (1, ?1, 1, 1, 1, ?2)", {"Суп овощной", "7"}},
        {"INSERT INTO recipes (id, id_card_recipes, id_product, brutto, netto, isComment, isCard) VALUES (1, 1, 1, ?1, ?2, 0, 0)", {50, 40}},
        {"INSERT INTO output (id, id_card_recipe, id_type_eating, output1) VALUES (1, 1, 1, ?1)", {200}},
        {"INSERT INTO eating (id, ename, TIME) VALUES (1, ?1, ?2)", {"Обед", QDateTime(QDate(1899, 12, 30), QTime(12, 0))}},
        {"INSERT INTO days (id, dname, id_type_menu) VALUES (1, ?1, 1)", {"День 1"}},
        {"INSERT INTO plan_menu (id, id_day, id_eating, id_card_recipes, id_type_meal) VALUES (1, 1, 1, 1, 1)", {}},
        {"INSERT INTO supplier (id, sname) VALUES (1, ?1)", {"ООО Огород"}},
        {"INSERT INTO receipt (id, \"№docum\", id_supplier, rdate, status) VALUES (1, ?1, 1, ?2, -1)", {"15", kFixtureDay}},
        {"INSERT INTO storage (id, id_product, quantity, id_receipt, cost, id_ed_izmer, IDSS, status) VALUES (1, 1, ?1, 1, ?2, 1, 1, 0)", {10, 30}},
        {"INSERT INTO day_menu (id, ddate, status, id_type_menu, idd_tm) VALUES (1, ?1, 0, 1, ?2)", {kFixtureDay, "1*1"}},
        {"INSERT INTO day_menu_point (id, id_card_recipe, id_day_menu, id_eating) VALUES (1, 1, 1, 1)", {}},
        {"INSERT INTO quantity_eating (id, id_day_menu_point, id_type_eating, quantity) VALUES (1, 1, 1, ?1)", {20}},
    };
    // fromUtf8 is needed because the receipt statement names a column with "№", which a Latin-1
    // reading would garble.
    for (const Statement& r : rows) db.execute(QString::fromUtf8(r.sql), r.values);
}

}  // namespace test
