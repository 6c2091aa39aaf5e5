/*
 * Checks how the field layout of a list depends on what is stored and on how the editor was
 * opened. Each test puts rows or a setting in place, calls DefineFieldSchema with a list code and,
 * where it matters, a request, then looks at the number of fields, a caption or a lock. The layout
 * is built anew by each call, so a change to the tables shows in the next one.
 */
#include "fixture.h"

#include "platform/settings/settings.h"
#include "recordeditor/fieldlayout.h"

using namespace recordeditor;

class LayoutContextDb : public test::EditorDb {};

TEST_F(LayoutContextDb, VitaminFieldsFollowTheVitaminTable) {
    // Emptied first so that the fixed fields can be counted alone: 14 for list 12 and 7 for list
    // 38. Three vitamins then make 17, and the two with ispCard = -1 make 9.
    db().execute(QStringLiteral("DELETE FROM vitamin"));
    EXPECT_EQ(DefineFieldSchema(12).size(), 14u);
    EXPECT_EQ(DefineFieldSchema(12).back().caption, QStringLiteral("Витамины и минералы:"));
    EXPECT_EQ(DefineFieldSchema(38).size(), 7u);
    insert("vitamin", {"vname", "shname", "ispCard"}, {"Ретинол", "A", -1});
    insert("vitamin", {"vname", "shname", "ispCard"}, {"Тиамин", "B1", 0});
    insert("vitamin", {"vname", "shname", "ispCard"}, {"Кальций", "Ca", -1});
    const FieldLayout product = DefineFieldSchema(12);
    ASSERT_EQ(product.size(), 17u);
    // Vitamins follow the 14 fixed fields in the order they were inserted, so index 15 is the
    // second one, its short name prefixed with "$".
    EXPECT_EQ(product[15], (FieldSpec{"B1", 1, KindText, "$B1", 0, 0, 0, DecimalNumber}));
    const FieldLayout norm = DefineFieldSchema(38);
    ASSERT_EQ(norm.size(), 9u);  // only the vitamins that take part in the calculations
    EXPECT_EQ(norm[8].name, QStringLiteral("$Ca"));
}

TEST_F(LayoutContextDb, MoneyCaptionsCarryTheMainCurrency) {
    db().execute(QStringLiteral("DELETE FROM valuta"));
    insert("valuta", {"namev", "shnamev", "status"}, {"Доллар", "$", 0});
    // No currency has status -1 yet, so the caption ends after the comma; a currency with status 0
    // is not used in its place.
    EXPECT_EQ(DefineFieldSchema(24)[3].caption, QStringLiteral("Цена, "));
    insert("valuta", {"namev", "shnamev", "status"}, {"Рубль", "руб.", -1});
    EXPECT_EQ(DefineFieldSchema(24)[3].caption, QStringLiteral("Цена, руб."));
    EXPECT_EQ(DefineFieldSchema(32)[7].caption, QStringLiteral("Цена, руб."));
}

TEST_F(LayoutContextDb, OnlyAnAdministratorMayChangeRoles) {
    insert("USERS", {"NAIM", "ROLE"}, {"Админ", 0});
    insert("USERS", {"NAIM", "ROLE"}, {"Оператор \" or 1=1", 1});
    struct Case {
        const char* login;
        int locked;
    };
    // Only role 0 unlocks the field; an unknown or empty login leaves it locked. Letter case is
    // ignored, Cyrillic included. The login with a quote and "or 1=1" must be compared as plain
    // text and find its own row, which has role 1.
    for (const Case& c : std::vector<Case>{{"Админ", 0}, {"админ", 0}, {"Оператор \" or 1=1", 1}, {"Никто", 1}, {"", 1}}) {
        SCOPED_TRACE(c.login);
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Login"), QString::fromUtf8(c.login));
        EXPECT_EQ(DefineFieldSchema(36)[1].locked, c.locked);
    }
}

TEST_F(LayoutContextDb, RecipeLineKindComesFromTheStoredLine) {
    const long long comment = insert("recipes", {"id_card_recipes", "isComment", "isCard"}, {1, -1, 0});
    const long long nested = insert("recipes", {"id_card_recipes", "isComment", "isCard"}, {1, 0, -1});
    const long long unknown = insert("recipes", {"id_card_recipes"}, {1});
    // Set to NULL outright, so the case does not hang on a column default; a line without the flag
    // counts as a product.
    db().execute(QStringLiteral("UPDATE recipes SET isComment = NULL WHERE id = ?1"), {unknown});
    struct Case {
        long long id;
        const char* field3;
    };
    for (const Case& c : std::vector<Case>{{comment, "Комментарий"}, {nested, "Вложенное блюдо"}, {unknown, "Продукт"}, {0, "Продукт"}}) {
        EXPECT_EQ(DefineFieldSchema(4, nullptr, {.recordId = c.id})[3].caption, QString::fromUtf8(c.field3)) << c.id;
    }
}

TEST_F(LayoutContextDb, BatchShowsItsDeliveryDateOnlyFromTheStockListWhenExecutedOrNew) {
    const long long executed = insert("storage", {"id_product", "status"}, {1, -1});
    const long long draft = insert("storage", {"id_product", "status"}, {1, 0});
    struct Case {
        bool mode;
        long long id;
        std::size_t fields;
    };
    // The tenth field needs StockBatchMode together with either status -1 or a new record (id 0);
    // a stored draft has 9 even in that mode.
    for (const Case& c : std::vector<Case>{{true, executed, 10}, {true, draft, 9}, {true, 0, 10}, {false, executed, 9}, {false, 0, 9}}) {
        EXPECT_EQ(DefineFieldSchema(19, nullptr, EditorRequest{.recordId = c.id, .StockBatchMode = c.mode}).size(), c.fields) << c.mode << " " << c.id;
    }
}

TEST_F(LayoutContextDb, UnitThreeIsLockedWhenEditedNotWhenCopied) {
    EXPECT_EQ(DefineFieldSchema(30, nullptr, {.recordId = 3})[0].locked, 1);
    EXPECT_EQ(DefineFieldSchema(30, nullptr, {.recordId = 3, .copy = true})[0].locked, 0);
    EXPECT_EQ(DefineFieldSchema(30, nullptr, {.recordId = 4})[0].locked, 0);
}

TEST_F(LayoutContextDb, GridProductUnitAndDayMenuCategory) {
    const long long unit = insert("ed_izmer", {"ename", "koef"}, {"кг", 1000});
    EditorRequest request{.listCode = 46};
    request.grid.productId = insert("products", {"pname", "id_ed_izmer"}, {"Мука", unit});
    EXPECT_EQ(DefineFieldSchema(46, nullptr, request)[1].caption, QStringLiteral("Общее кол-во (кг)"));
    request.grid.productId = 999999;
    EXPECT_EQ(DefineFieldSchema(46, nullptr, request)[1].caption, QStringLiteral("Общее кол-во ()"));

    const long long card = insert("card_recipes", {"cname", "id_type_meal"}, {"Каша", 7});
    const long long line = insert("day_menu_point", {"id_card_recipe"}, {card});
    LayoutContext used;
    DefineFieldSchema(11, &used, {.recordId = line});
    EXPECT_EQ(used.dishCategory, 7);
    // The same context is passed again on purpose: with no record, the 7 left by the call before
    // must be replaced by 0.
    DefineFieldSchema(11, &used);
    EXPECT_EQ(used.dishCategory, 0);
}
