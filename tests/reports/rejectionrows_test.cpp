// The rows of the rejection journals: the dishes of the day menus and the lines of the posted
// receipts of a period, in date order.
#include "reports/rejectionrows.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>

using namespace reports;

namespace {

// The reference books' fixture (a day menu and a posted receipt on 01.03.2024) and beside it: a
// day menu two days earlier with a breakfast, a lunch and an afternoon snack without a time; a
// second type of eaters; a day menu after the period; an earlier posted receipt of two lines
// received at 10:30, a draft receipt and a receipt after the period.
class RejectionRows : public ::testing::Test {
protected:
    void SetUp() override {
        dao::Database& db = fresh.db();
        test::fillReferenceBooks(db);
        const QDate early(2024, 2, 28);
        const struct {
            const char* sql;
            QVariantList params;
        } rows[] = {
            {"INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES (2, 'Сад', 'С', -1, 1)", {}},
            {"INSERT INTO card_recipes (id, cname, id_type_meal) VALUES (2, 'Каша манная', 1), (3, 'Запеканка', 1)", {}},
            {"INSERT INTO output (id_card_recipe, id_type_eating, output1, output2, output3) VALUES "
             "(2, 1, 180, 0, 0), (2, 2, 200, 0, 0), (3, 2, 150, 50, 20)", {}},
            {"INSERT INTO eating (id, ename, TIME) VALUES (2, 'Завтрак', ?1), (3, 'Полдник', NULL)",
             {QDateTime(QDate(1899, 12, 30), QTime(8, 30))}},
            {"INSERT INTO day_menu (id, ddate, status, id_type_menu) VALUES (2, ?1, 0, 1), (3, ?2, 0, 1)",
             {early, QDate(2024, 3, 5)}},
            // Lunch first in the day menu's order; breakfast twice, the second time for the other type.
            {"INSERT INTO day_menu_point (id, id_card_recipe, id_day_menu, id_eating) VALUES "
             "(10, 1, 2, 1), (11, 2, 2, 2), (12, 3, 2, 3), (13, 2, 2, 2), (14, 1, 3, 1)", {}},
            {"INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES "
             "(10, 1, 0), (10, 2, 0), (11, 1, 15), (11, 2, 0), (12, 2, 25), (13, 2, 5), (14, 1, 30)", {}},
            {"INSERT INTO ed_izmer (id, ename, koef) VALUES (2, 'л', 1000)", {}},
            {"INSERT INTO products (id, PNAME, id_ed_izmer, id_product_group) VALUES (2, 'Молоко', 2, 1)", {}},
            {"INSERT INTO receipt (id, \"№docum\", id_supplier, rdate, status, nomerNaklText) VALUES "
             "(2, '14', 1, ?1, -1, 'А-77'), (3, '16', 1, ?2, 0, NULL), (4, '17', 1, ?3, -1, NULL)",
             {QDateTime(QDate(2024, 2, 29), QTime(10, 30)), QDate(2024, 2, 29), QDate(2024, 3, 2)}},
            {"INSERT INTO storage (id, id_product, quantity, id_receipt, id_ed_izmer, date_realization, status) VALUES "
             "(2, 1, 3, 2, 1, ?1, 0), (3, 2, 12.5, 2, 2, ?2, 0), (4, 1, 1, 3, 1, NULL, 0), (5, 1, 2, 4, 1, NULL, 0)",
             {QDate(2024, 3, 10), QDate(2024, 3, 3)}},
        };
        for (const auto& r : rows) db.execute(QString::fromUtf8(r.sql), r.params);
    }
    test::FreshDatabase fresh;
    const QDate from{2024, 2, 28}, to{2024, 3, 1};
};

TEST_F(RejectionRows, FinishedDishesByDayMealAndTheOutputsOfTheTypesServed) {
    const std::vector<FinishedDishRow> rows = FinishedDishRows(fresh.db(), from, to);
    const struct {
        QDate date;
        QTime time;
        const char *meal, *dish, *outputs;
    } expected[] = {
        // Breakfast twice at one meal is one row, with the types counted at either.
        {from, QTime(8, 30), "Завтрак", "Каша манная", "Я: 180; С: 200"},
        // Nothing counted yet: every type the day menu lists, one without an output.
        {from, QTime(12, 0), "Обед", "Суп овощной", "Я: 200; С: —"},
        // A meal without a time comes after the timed ones.
        {from, QTime(), "Полдник", "Запеканка", "С: 150/50/20"},
        {to, QTime(12, 0), "Обед", "Суп овощной", "Я: 200"},
    };
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].date, expected[i].date);
        EXPECT_EQ(rows[i].mealTime, expected[i].time);
        EXPECT_EQ(rows[i].meal, QString::fromUtf8(expected[i].meal));
        EXPECT_EQ(rows[i].dish, QString::fromUtf8(expected[i].dish));
        EXPECT_EQ(rows[i].outputs, QString::fromUtf8(expected[i].outputs));
    }
}

TEST_F(RejectionRows, PerishableProductsAreTheLinesOfThePostedReceipts) {
    const std::vector<PerishableRow> rows = PerishableRows(fresh.db(), from, to);
    const struct {
        QDateTime received;
        const char *product, *unit;
        double quantity;
        const char* document;
        QDate bestBefore;
    } expected[] = {
        {QDateTime(QDate(2024, 2, 29), QTime(10, 30)), "Молоко", "л", 12.5, "№ 14 от 29.02.2024, накладная № А-77",
         QDate(2024, 3, 3)},
        {QDateTime(QDate(2024, 2, 29), QTime(10, 30)), "Морковь", "кг", 3, "№ 14 от 29.02.2024, накладная № А-77",
         QDate(2024, 3, 10)},
        {QDateTime(to, QTime(0, 0)), "Морковь", "кг", 10, "№ 15 от 01.03.2024", QDate()},
    };
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].received, expected[i].received);
        EXPECT_EQ(rows[i].product, QString::fromUtf8(expected[i].product));
        EXPECT_EQ(rows[i].unit, QString::fromUtf8(expected[i].unit));
        EXPECT_EQ(rows[i].supplier, "ООО Огород");
        EXPECT_DOUBLE_EQ(rows[i].quantity, expected[i].quantity);
        EXPECT_EQ(rows[i].document, QString::fromUtf8(expected[i].document));
        EXPECT_EQ(rows[i].bestBefore, expected[i].bestBefore);
    }
}

TEST_F(RejectionRows, AnEmptyPeriodHasNoRows) {
    const QDate day(2024, 1, 10);
    EXPECT_TRUE(FinishedDishRows(fresh.db(), day, day).empty());
    EXPECT_TRUE(PerishableRows(fresh.db(), day, day).empty());
}

}  // namespace
