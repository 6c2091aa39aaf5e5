/*
 * Checks, without a window, the rows that LoadDetailRows, LoadDetailList and LoadPlanMenuDayView
 * build from database records. A fixture's SetUp or the test itself inserts a small set of records
 * with literal ids, the loader runs, and cell texts, row kinds, ids and cell flags are compared
 * with literal values. Whole lists are mostly compared at once, so the order of rows and columns
 * is under test too. The base fixture owns the database and the helpers that run SQL and turn rows
 * into strings; the derived fixtures add the records for one kind of list.
 */
#include "listwindow/detaillist.h"

#include "listwindow/services.h"
#include "shell/listcodes.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace listwindow;

// GoogleTest constructs a new fixture object for each test, so fresh is built anew each time and
// the literal ids used in the inserts can be repeated from test to test.
class DetailListTest : public ::testing::Test {
protected:
    dao::Database& db() { return fresh.db(); }
    void exec(const char* sql, const QVariantList& values = {}) { db().execute(QString::fromUtf8(sql), values); }
    // Sets neither unit nor date, so it suits the lists that need just a master record and perhaps
    // a filter; BatchesTest fills DetailInputs itself. An empty filter stands for no filter entry
    // chosen.
    std::vector<DetailRow> rows(int kind, long long master, std::optional<long long> filter = std::nullopt) {
        DetailInputs in;
        in.kind = kind;
        in.masterId = master;
        in.filter = filter;
        return LoadDetailRows(db(), in);
    }
    static QList<QStringList> texts(const std::vector<DetailRow>& rows) {
        QList<QStringList> out;
        for (const DetailRow& r : rows) out << r.texts();
        return out;
    }
    // Columns count from 1 here, so c = 1 reads cells[0], and c must be at least 1. A row with too
    // few cells, such as a one-cell group header, gives an empty string instead of a read past the
    // end.
    static QStringList column(const std::vector<DetailRow>& rows, int c) {
        QStringList out;
        for (const DetailRow& r : rows) out << (c - 1 < int(r.cells.size()) ? r.cells[c - 1].text : QString());
        return out;
    }
    test::FreshDatabase fresh;
};

// --- the batches of a product ---

class BatchesTest : public DetailListTest {
protected:
    // Four of the eight batches inserted below must be listed: 1, 4, 5 and 8. Batches 2 and 3 drop
    // out by their receipt, 6 by its store and 9 by its unit.
    void SetUp() override {
        // D is 10 March 2024; store 1, product 7, unit 1.
        exec("DELETE FROM STORAGES");
        exec("INSERT INTO STORAGES (IDSS, name) VALUES (1, 'Основной'), (2, 'Овощной')");
        exec("INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'кг', 1000), (2, 'шт', 50)");
        exec("INSERT INTO products (id, pname, id_ed_izmer) VALUES (7, 'Яблоки', 1)");
        // Status -1 marks a document that counts and 0 a draft. Receipt 1 is the one that counts
        // and is dated before D; receipt 2 is early enough but a draft, and receipt 3 counts but
        // comes a day too late.
        exec("INSERT INTO receipt (id, \"№docum\", rdate, status) VALUES (1, 'Н-1', '2024-03-09', -1), (2, 'Н-2', '2024-03-01', 0), "
             "(3, 'Н-3', '2024-03-11', -1)");
        exec("INSERT INTO storage (id, id_product, quantity, id_ed_izmer, IDSS, status, rddate, id_receipt, date_realization, cost) VALUES "
             "(1, 7, 10, 1, 1, 0, NULL, 1, '2024-03-09', 30), "   // B1: 4 written off on D
             "(2, 7, 10, 1, 1, 0, NULL, 2, NULL, 30), "           // B2: of a draft receipt
             "(3, 7, 10, 1, 1, 0, NULL, 3, NULL, 30), "           // B3: received after D
             "(4, 7, 5, 1, 1, -1, NULL, NULL, '2024-02-10', 31), "  // B4: an undated opening batch
             "(5, 7, 8, 1, 1, 0, NULL, 1, NULL, 30), "            // B5: a draft expense and a later one
             "(6, 7, 10, 1, 2, 0, NULL, 1, NULL, 30), "           // B6: another store
             "(9, 7, 10, 2, 1, 0, NULL, 1, NULL, 30), "           // B6: another unit
             "(8, 7, 2, 1, 1, 0, NULL, 1, NULL, 30)");            // B7: more spent than received
        // The write-off is dated D itself and still counts, so batch 1 has 10 - 4 = 6 left.
        exec("INSERT INTO spisanie (id, wdate, status) VALUES (1, '2024-03-10', -1)");
        exec("INSERT INTO spisanie_point (id_storage, quantity, id_spisanie) VALUES (1, 4, 1)");
        exec("INSERT INTO expence_docum (id, ddate, status) VALUES (1, '2024-03-10', 0), (2, '2024-03-11', -1), (3, '2024-03-09', -1)");
        // Batch 5 keeps all 8, because document 1 is a draft and document 2 is dated after D.
        // Batch 8 received 2 and spent 5 under document 3, which leaves -3.
        exec("INSERT INTO expense (id_storage, quantity, id_expence_docum) VALUES (5, 3, 1), (5, 2, 2), (8, 5, 3)");
    }
    // Rows are keyed by batch id, so the checks do not depend on list order. Rows sharing an id
    // would collapse into one entry, so the size counts distinct batches.
    std::map<long long, QStringList> batches(std::optional<long long> store) {
        DetailInputs in;
        in.kind = shell::ListCodeStorage;
        in.masterId = 7;
        in.unitId = 1;
        in.filter = store;
        in.date = QDate(2024, 3, 10);
        std::map<long long, QStringList> out;
        for (const DetailRow& r : LoadDetailRows(db(), in)) out[r.id] = r.texts();
        return out;
    }
};

TEST_F(BatchesTest, ListsTheCountedBatchesOfTheProductUnitAndStoreWithWhatIsLeftAtTheDate) {
    const std::map<long long, QStringList> b = batches(1);
    ASSERT_EQ(b.size(), 4u);
    // Продукт, Ед.изм., Количество, Остаток, Цена, Температура, Реализовать до, Дата поставки, Номер накладной, id1, id
    EXPECT_EQ(b.at(1), (QStringList{"Яблоки", "кг", "10", "6", "30", " ", "09.03.2024", "09.03.2024", "Н-1", "1", "1"}));
    // mid(3, 6) takes the cells from Остаток to Номер накладной. Batch 4 has neither a receipt nor
    // an rddate, so its delivery date appears as 01.01.1990 and its document number as a space.
    EXPECT_EQ(b.at(4).mid(3, 6), (QStringList{"5", "31", " ", "10.02.2024", "01.01.1990", " "}));
    EXPECT_EQ(b.at(5)[3], "8");
    // A negative remainder is shown as it is, not cut off at zero.
    EXPECT_EQ(b.at(8)[3], "-3");
    // With no store chosen the list is empty; it does not fall back to the batches of all stores.
    EXPECT_TRUE(batches(std::nullopt).empty());
}

// --- the recipe lines of a dish ---

class RecipeLinesTest : public DetailListTest {
protected:
    void SetUp() override {
        exec("INSERT INTO products (id, pname) VALUES (1, 'Морковь'), (2, 'Молоко'), (3, 'Лук'), (4, 'Соль')");
        exec("INSERT INTO card_recipes (id, cname, number, numrec) VALUES (100, 'Суп', '1', NULL), "
             "(200, 'Соус молочный', '12', '3'), (201, 'Бульон', '4', NULL)");
        const char* lines =
            "INSERT INTO recipes (id, id_card_recipes, id_product, brutto, netto, isComment, isVariant, id_maincard, comment, isCard) VALUES "
            "(12, 100, 1, 50, 40, 0, 0, 0, NULL, 0), "
            "(150, 100, 4, 1, 1, 0, -1, 12, NULL, 0), "
            "(15, 100, 3, 30, NULL, 0, -1, 12, NULL, 0), "
            "(105, 100, 2, 20, 20, 0, -1, 12, NULL, 0), "
            "(20, 100, 0, NULL, NULL, -1, 0, 0, 'Подавать\r\nгорячим', 0), "
            "(30, 100, 200, NULL, 120, 0, 0, 0, NULL, -1), "
            "(31, 100, 201, NULL, 100, 0, -1, 30, NULL, -1), "
            // the sauce: milk, a broth inside it, and a comment and a variant that are not listed under it
            "(40, 200, 2, 50, 45, 0, 0, 0, NULL, 0), "
            "(41, 200, 201, NULL, 10, 0, 0, 0, NULL, -1), "
            "(42, 200, 0, NULL, NULL, -1, 0, 0, 'Варить', 0), "
            "(43, 200, 3, 5, 5, 0, -1, 40, NULL, 0)";
        exec(lines);
    }
};

TEST_F(RecipeLinesTest, VariantsFollowTheirMainLineAndNestedDishesOpenOneLevel) {
    DetailInputs in;
    in.kind = shell::ListCodeRecipes;
    in.masterId = 100;
    const DetailList list = LoadDetailList(db(), in);
    EXPECT_EQ(list.currentDocumentId, 100);
    // The last two columns are the product or dish id and the recipe line id; nested lines leave
    // the latter empty. Nested amounts are taken per 100 g of the inner dish and scaled to the
    // netto used: at 120 g, milk 50/45 becomes 60/54 and the broth's 10 becomes 12. The line break
    // inside the comment becomes one space, and the dish label keeps the first word of the name,
    // then number and numrec.
    const QList<QStringList> expected{
        {" ", "Морковь", "50", "40", "1", "12"},
        {"или", "Молоко", "20", "20", "2", "105"},
        {"или", "Лук", "30", " ", "3", "15"},
        {"или", "Соль", "1", "1", "4", "150"},
        {"Комментарий", "Подавать горячим", " ", " ", " ", "20"},
        {" ", "Соус №12 (3):", "", "120", "200", "30"},
        {"   ", "      >Молоко", "60", "54", "2", ""},
        {"   ", "    >Бульон №4", "", "12", "201", ""},
        {"или", "Бульон №4", "", "100", "201", "31"},
    };
    EXPECT_EQ(texts(list.rows), expected);
    std::vector<DetailRowKind> kinds;
    for (const DetailRow& r : list.rows) kinds.push_back(r.kind);
    using K = DetailRowKind;
    // The last row is a dish used as a variant: its mark reads "или", yet its kind is Card, not
    // Variant. Code that looks for variants by kind alone would miss it.
    EXPECT_EQ(kinds, (std::vector<K>{K::Product, K::Variant, K::Variant, K::Variant, K::Comment, K::Card, K::NestedProduct,
                                     K::NestedCard, K::Card}));
    // The nested dishes are bold in their mark and label; the dish inside one only in its label.
    EXPECT_TRUE(list.rows[5].cells[0].bold && list.rows[5].cells[1].bold);
    EXPECT_FALSE(list.rows[7].cells[0].bold);
    EXPECT_TRUE(list.rows[7].cells[1].bold);
    EXPECT_FALSE(list.rows[0].cells[1].bold);
}

TEST_F(RecipeLinesTest, AnEmptyProductsBookFillsNothing) {
    // The recipe lines of dish 100 stay in place, so the empty result comes from the missing
    // products, and productsMissing lets a caller tell this from a dish that has no lines.
    exec("DELETE FROM products");
    DetailInputs in;
    in.kind = shell::ListCodeRecipes;
    in.masterId = 100;
    const DetailList list = LoadDetailList(db(), in);
    EXPECT_TRUE(list.productsMissing);
    EXPECT_TRUE(list.rows.empty());
}

// --- outputs, vitamins, substitutes, norms by meal ---

TEST_F(DetailListTest, OutputsComeUnderTheNamesOfTheirMenuTypes) {
    exec("INSERT INTO card_recipes (id, cname) VALUES (100, 'Каша')");
    // Menu types 1 and 2 share a name but not an id. Their eaters are expected under one header,
    // so groups are formed by name.
    exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Основное', 1), (2, 'Основное', 2), (3, 'Диетическое', 1)");
    // Type 3 has status 0 and is left out although it has an output. Type 4 has no menu type and
    // comes first, with no header above it.
    exec("INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES "
         "(1, 'Ясли', 'Я', -1, 1), (2, 'Сад', 'С', -1, 2), (3, 'Лагерь', 'Л', 0, 1), (4, 'Гости', 'Г', -1, NULL), (5, 'Диета', 'Д', -1, 3)");
    // Zero second and third parts are left out of the text: 150, 10, 0 gives "150/10" and 200, 0,
    // 0 gives "200". When all three are zero the text is "0", not a blank.
    exec("INSERT INTO output (id, id_card_recipe, id_type_eating, output1, output2, output3) VALUES "
         "(1, 100, 1, 150, 10, 0), (2, 100, 2, 200, 0, 0), (3, 100, 3, 100, 0, 0), (4, 100, 4, 0, 0, 0), (5, 100, 5, 180, 20, 5)");
    const std::vector<DetailRow> r = rows(shell::ListCodeOutputs, 100);
    const QList<QStringList> expected{
        {"Г", "0", "4"}, {"Диетическое"}, {"Д", "180/20/5", "5"}, {"Основное"}, {"С", "200", "2"}, {"Я", "150/10", "1"},
    };
    EXPECT_EQ(texts(r), expected);
    EXPECT_EQ(r[1].kind, DetailRowKind::GroupHeader);
    EXPECT_EQ(r[1].cells[0].role, CellRole::GroupHeader);
    EXPECT_TRUE(r[1].cells[0].bold);
}

TEST_F(DetailListTest, VitaminsSubstitutesAndNormsByMeal) {
    exec("INSERT INTO products (id, pname) VALUES (1, 'Морковь'), (2, 'Яблоки'), (3, 'Брюква')");
    exec("INSERT INTO vitamin (id, vname, shname) VALUES (1, 'Кальций', 'Ca'), (2, 'Аскорбиновая кислота', 'C')");
    exec("INSERT INTO vitamin_quantity (id, id_product, id_vitamin, quantity) VALUES (5, 1, 1, 12.5), (6, 1, 2, NULL)");
    // Rows follow the vitamin names, against the order of their ids. A NULL quantity shows as a
    // space and 12.5 with a decimal comma.
    EXPECT_EQ(texts(rows(shell::ListCodeVitaminQuantity, 1)),
              (QList<QStringList>{{"Аскорбиновая кислота (C)", " ", "6"}, {"Кальций (Ca)", "12,5", "5"}}));

    exec("INSERT INTO \"replace\" (id, id_product, id_product_replace, pr_weight, repl_weight) VALUES (1, 1, 2, 100, 120), (2, 1, 3, 100, 90)");
    const std::vector<DetailRow> substitutes = rows(shell::ListCodeReplace, 1);
    // The substitute's weight comes before the weight of the product replaced, the reverse of the
    // inserted column order.
    EXPECT_EQ(texts(substitutes), (QList<QStringList>{{"Брюква", "90", "100", "2"}, {"Яблоки", "120", "100", "1"}}));
    // itemId is the substitute product, while the last cell holds the id of the replacement
    // record.
    EXPECT_EQ(substitutes[0].itemId, 3);

    exec("INSERT INTO eating (id, ename) VALUES (2, 'Обед'), (1, 'Завтрак')");
    exec("INSERT INTO norms_point (idnp, id_norms, id_eating, kol) VALUES (7, 3, 2, 40), (8, 3, 1, 20)");
    // The breakfast norm, row 8, precedes the lunch norm, row 7, so the order comes from the meals
    // and not from the norm rows.
    EXPECT_EQ(texts(rows(shell::ListCodeNorms, 3, 1)), (QList<QStringList>{{"Завтрак", "20", "8"}, {"Обед", "40", "7"}}));
    // No type of eaters chosen: nothing to split.
    EXPECT_TRUE(rows(shell::ListCodeNorms, 3).empty());
    // A kind without a detail list has no rows.
    EXPECT_TRUE(rows(shell::ListCodeProducts, 1).empty());
}

// --- the dishes of a planned day ---

class PlanDayTest : public DetailListTest {
protected:
    void SetUp() override {
        // The status, not the id, decides the grouping: 1 groups by category and 2 by meal. Type 3
        // has status 5 to cover any other value, which is expected to group by meal.
        exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'По категориям', 1), (2, 'По приемам', 2), (3, 'Иное', 5)");
        exec("INSERT INTO type_meal (id, tname) VALUES (1, 'Супы'), (2, 'Каши')");
        exec("INSERT INTO eating (id, ename) VALUES (1, 'Завтрак'), (2, 'Обед')");
        exec("INSERT INTO card_recipes (id, cname, id_type_meal, number, numrec) VALUES "
             "(10, 'Суп', 1, '15', '7'), (11, 'Каша', 2, '3', NULL)");
        exec("INSERT INTO days (id, dname, id_type_menu) VALUES (1, 'День 1', 1)");
        // Planned in this order: the soup for lunch, the porridge for breakfast, the soup again.
        exec("INSERT INTO plan_menu (id, id_day, id_eating, id_card_recipes) VALUES (1, 1, 2, 10), (2, 1, 1, 11), (3, 1, 2, 10), "
             "(4, 1, 1, 99)");
        // For menu type 1 just types 1 and 3 earn an output column: type 2 is off allowance and
        // type 4 belongs to another menu type. The dot in 'Д.С' is there to be replaced in the
        // caption.
        exec("INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES "
             "(1, 'Ясли', 'Д.С', -1, 1), (2, 'Сад', 'С', 0, 1), (3, 'Лагерь', 'Л', -1, 1), (4, 'Чужой', 'Ч', -1, 2)");
        // The soup has two outputs for type 1, with the higher id inserted first, so taking the
        // first stored row would show 250 instead of 200.
        exec("INSERT INTO output (id, id_card_recipe, id_type_eating, output1) VALUES "
             "(2, 10, 1, 250), (1, 10, 1, 200), (3, 10, 2, 300), (4, 11, 3, 150)");
    }
};

TEST_F(PlanDayTest, GroupsByCategoryOrByMealAsTheMenuTypeDoes) {
    // Entry 0 of captions and fields is an empty slot, so column numbers start at 1.
    EXPECT_EQ(PlanDishColumns(ReadMenuTypeStatus(db(), 1)).captions[1], "Категория блюда");
    EXPECT_EQ(PlanDishColumns(ReadMenuTypeStatus(db(), 2)).captions[1], "Прием пищи");
    EXPECT_EQ(PlanDishColumns(ReadMenuTypeStatus(db(), 3)).fields[1], "ename");
    // Категория/прием, Блюдо, Номер рецептуры, cid, id
    EXPECT_EQ(texts(rows(shell::ListCodePlanMenu, 1, 1)),
              (QList<QStringList>{{"Супы", "Суп", "15 (7)", "10", "1"}, {"Супы", "Суп", "15 (7)", "10", "3"}, {"Каши", "Каша", "3", "11", "2"}}));
    // The master is the day and the filter is the menu type. Grouping by meal works here although
    // day 1 itself belongs to menu type 1.
    const std::vector<DetailRow> byMeal = rows(shell::ListCodePlanMenu, 1, 2);
    EXPECT_EQ(column(byMeal, 1), (QStringList{"Завтрак", "Обед", "Обед"}));
    EXPECT_EQ(byMeal[0].groupId, 1);
    EXPECT_EQ(byMeal[0].itemId, 11);
    EXPECT_EQ(column(rows(shell::ListCodePlanMenu, 1, 3), 1), (QStringList{"Завтрак", "Обед", "Обед"}));
    EXPECT_TRUE(rows(shell::ListCodePlanMenu, 1).empty());
}

TEST_F(PlanDayTest, TheDayViewHasAnOutputColumnPerTypeOfEatersOnAllowance) {
    // The menu type comes first and the day second, the opposite of the order in rows().
    const PlanDayView view = LoadPlanMenuDayView(db(), 1, 1);
    EXPECT_EQ(view.status, 1);
    EXPECT_EQ(view.columns.captions,
              (QStringList{"", "Категория блюда", "Блюдо", "Номер рецептуры", "Д_С", "Л", "cid", "p.id"}));
    // The output columns share the divisor 28; the empty slot and the two id columns have 0, so a
    // divisor must be checked before a width is divided by it.
    EXPECT_EQ(view.columns.widthDivisors, (QList<int>{0, 6, 4, 8, 28, 28, 0, 0}));
    // The lower id's output of two shows; a dish without an output shows a blank.
    EXPECT_EQ(texts(view.rows), (QList<QStringList>{{"Супы", "Суп", "15 (7)", "200", " ", "10", "1"},
                                                    {"Супы", "Суп", "15 (7)", "200", " ", "10", "3"},
                                                    {"Каши", "Каша", "3", " ", "150", "11", "2"}}));
    // The ids on the row are those of the planned entry, its dish and its group, which is the
    // category here and would be the meal under menu type 2.
    EXPECT_EQ(view.rows[2].id, 2);
    EXPECT_EQ(view.rows[2].itemId, 11);
    EXPECT_EQ(view.rows[2].groupId, 2);
    const PlanDayView byMeal = LoadPlanMenuDayView(db(), 2, 1);
    EXPECT_EQ(byMeal.columns.captions.mid(1, 2), (QStringList{"Прием пищи", "Блюдо"}));
    EXPECT_EQ(column(byMeal.rows, 1), (QStringList{"Завтрак", "Обед", "Обед"}));
    EXPECT_TRUE(LoadPlanMenuDayView(db(), 1, 0).rows.empty());
}

}  // namespace
