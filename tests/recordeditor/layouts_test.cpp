/*
 * Checks the field layouts that layoutFor builds from a list code and a LayoutContext. A table of
 * cases drives the main test: each case adjusts a default context, and the layout built from it is
 * compared with the expected number of fields and with selected fields. A second test walks the
 * same table to make sure that no code from layoutCodes() is left without a case, so a new layout
 * needs both an entry in its list and a case. The rest cover two codes that share a layout and the
 * search for a field by its caption.
 */
#include "recordeditor/fieldlayout.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace recordeditor;

namespace {

// Vitamin fields as a context carries them: the name is the caption with "$" in front. The layouts
// put them after the heading of the vitamins, so three of them turn the 14 fields of a product
// into 17, with C at index 16, and the 7 of the norms into 10, with A at index 7.
std::vector<FieldSpec> threeVitamins() {
    std::vector<FieldSpec> v;
    for (const char* name : {"A", "B1", "C"})
        v.push_back(FieldSpec{QString::fromUtf8(name), 1, KindText, QStringLiteral("$") + name, 0, 0, 0, DecimalNumber});
    return v;
}

// What one field must look like. The texts are UTF-8 and are converted before they are compared.
struct FieldCheck {
    // Counted from 0 in the finished layout, so a field added or dropped before it makes the check
    // fail. It must be below the fieldCount of its case.
    int index;
    const char* caption;
    const char* name;
    int list;
    // Takes 0, 1 or 2 in the table, so it is compared as a number and not as a yes or no.
    int required;
    int locked;
    int numType;
};

// One layout in one variant. A code may have several cases, as the recipe line (4) has one for
// each kind of line.
struct Case {
    const char* what;
    int code;
    // Changes a context that starts at its defaults, so a case states only what sets its variant
    // apart.
    std::function<void(LayoutContext&)> context;
    int fieldCount;
    // May be empty; then the number of fields is all that is checked.
    std::vector<FieldCheck> checks;
};

// For layouts without variants and for the default variant of the others: no currency, no
// vitamins, no delivery date, a locked role and a product as the recipe line.
void none(LayoutContext&) {}

// Every layout and its variants: the number of fields and the fields that the variant changes.
const std::vector<Case>& cases() {
    // Built once and shared by the tests that walk it. Some expectations look odd but are the
    // rule: without a currency the captions keep their commas, as in "Цена, ". The groupings also
    // differ by code: in the plan-menu (6) any value tried but 1 gives meals, while in the day
    // menu (11) any value tried but 2 gives categories, and there 5 still takes its dishes from
    // list 10, where 1 takes them from 21.
    static const std::vector<Case> c = {
        {"dish categories", 0, none, 1, {{0, "Категория блюд", "tname", 255, 2, 0, 0}}},
        {"kinds of processing", 1, none, 1, {}},
        {"types of eaters", 3, none, 6, {{3, "Тип меню", "id_type_menu", 19, 1, 0, 0}}},
        {"recipe product line", 4, none, 9,
         {{3, "Продукт", "id_product", 7, 1, 0, 0}, {4, "Брутто", "brutto", 50, 1, 0, 2}, {5, "Нетто", "netto", 50, 1, 0, 2},
          {8, "Основной продукт/блюдо", "id_MainCard", 23, 0, 0, 0}}},
        {"recipe nested dish", 4, [](LayoutContext& c) { c.recipeLine = RecipeLine::NestedDish; }, 9,
         {{3, "Вложенное блюдо", "id_product", 28, 1, 0, 0}, {4, "Брутто", "brutto", 50, 1, 0, 0}}},
        {"recipe comment", 4, [](LayoutContext& c) { c.recipeLine = RecipeLine::Comment; }, 9,
         {{3, "Комментарий", "comment", 24, 1, 0, 0}, {4, "Брутто", "brutto", 50, 1, 0, 0}, {5, "Нетто", "netto", 50, 1, 0, 2}}},
        {"recipe comment marked nested", 4, [](LayoutContext& c) { c.recipeLine = RecipeLine::CommentNested; }, 9,
         {{3, "Комментарий", "comment", 24, 1, 0, 0}, {4, "Брутто", "brutto", 50, 0, 0, 0}, {5, "Нетто", "netto", 50, 0, 0, 2}}},
        {"outputs", 5, none, 5, {{2, "Выход основного блюда, г", "output1", 50, 1, 0, 1}}},
        {"plan-menu by categories", 6, [](LayoutContext& c) { c.menuGrouping = 1; }, 4,
         {{0, "Тип меню", "", 19, 1, 0, 0}, {2, "Категория блюда", "id_type_meal", 0, 1, 0, 0}, {3, "Блюдо", "id_card_recipes", 21, 1, 0, 0}}},
        {"plan-menu by meals", 6, [](LayoutContext& c) { c.menuGrouping = 2; }, 4,
         {{2, "Прием пищи", "id_eating", 9, 1, 0, 0}, {3, "Блюдо", "id_card_recipes", 10, 1, 0, 0}}},
        {"plan-menu other grouping", 6, [](LayoutContext& c) { c.menuGrouping = 0; }, 4,
         {{2, "Прием пищи", "id_eating", 9, 1, 0, 0}, {3, "Блюдо", "id_card_recipes", 10, 1, 0, 0}}},
        {"meals", 7, none, 2, {}},
        {"product groups", 10, none, 1, {}},
        {"day menu by categories", 11, [](LayoutContext& c) { c.menuGrouping = 1; }, 4,
         {{0, "Категория блюда", "id_eating", 0, 1, 0, 0}, {1, "Блюдо", "id_card_recipe", 21, 1, 0, 0},
          {2, "Тип довольствующихся", "id_type_eating", 60, 1, 0, 0}}},
        {"day menu by meals", 11, [](LayoutContext& c) { c.menuGrouping = 2; }, 4,
         {{0, "Прием пищи", "id_eating", 9, 1, 0, 0}, {1, "Блюдо", "id_card_recipe", 10, 1, 0, 0}}},
        {"day menu other grouping", 11, [](LayoutContext& c) { c.menuGrouping = 5; }, 4,
         {{0, "Категория блюда", "id_eating", 0, 1, 0, 0}, {1, "Блюдо", "id_card_recipe", 10, 1, 0, 0}}},
        {"products without vitamins", 12, none, 14,
         {{12, "Плановая цена, , на ед. измер.", "plpris", 0, 0, 0, 2}, {13, "Витамины и минералы:", "", 0, 0, 0, 2}}},
        {"products with three vitamins", 12, [](LayoutContext& c) { c.vitamins = threeVitamins(); c.currency = "руб."; }, 17,
         {{12, "Плановая цена, руб., на ед. измер.", "plpris", 0, 0, 0, 2}, {16, "C", "$C", 0, 0, 0, 2}}},
        {"vitamins", 13, none, 3, {}},
        {"vitamin content", 14, none, 3, {{1, "Витамин", "id_vitamin", 14, 2, 0, 0}}},
        {"replacements", 15, none, 4, {}},
        {"vitamin journal", 16, none, 6, {{5, "Общее количество, г", "qv", 0, 1, 1, 0}}},
        {"stock batch without delivery date", 19, none, 9,
         {{3, "Цена, ", "cost", 0, 1, 0, 2}, {4, "Сумма, ", "sum", 0, 1, 0, 2}, {5, "Сумма с НДС, ", "sum_NDS", 0, 0, 1, 0}}},
        {"stock batch with delivery date", 19, [](LayoutContext& c) { c.deliveryDate = true; c.currency = "руб."; }, 10,
         {{3, "Цена, руб.", "cost", 0, 1, 0, 2}, {9, "Дата поставки", "rddate", 0, 0, 0, 0}}},
        {"expense line", 22, none, 5, {{1, "Ед.изм.", "", 0, 0, 1, 0}, {4, "Склад", "IDSS", 50, 0, 1, 0}}},
        {"receipt line never has the delivery date", 24, [](LayoutContext& c) { c.deliveryDate = true; }, 9, {}},
        {"write-off line", 25, none, 5, {{3, "Причина", "why", 255, 0, 0, 0}}},
        {"order line", 28, [](LayoutContext& c) { c.currency = "€"; }, 6, {{4, "Сумма, €", "sum", 0, 0, 1, 0}}},
        {"suppliers", 29, none, 6, {}},
        {"unit edited", 30, none, 2, {{0, "Наименование", "ename", 50, 2, 0, 0}}},
        {"unit 3 edited", 30, [](LayoutContext& c) { c.unitNameLocked = true; }, 2, {{0, "Наименование", "ename", 50, 2, 1, 0}}},
        {"plan days", 31, none, 2, {}},
        {"technological cards", 32, none, 30, {{7, "Цена, ", "cost", 0, 0, 0, 0}, {29, "", "orgOc", 0, 0, 0, 0}}},
        {"institution", 34, none, 30, {{5, "", "tupe_dou", 0, 0, 1, 0}, {29, "Отчество", "OtchP", 100, 0, 0, 0}}},
        {"menu types", 35, none, 4, {}},
        {"users, operator or no user row", 36, none, 5,
         {{1, "Роль", "ROLE", 16, 1, 1, 0}, {2, "Пароль", "PSSW", 15, 0, 0, 0}}},
        {"users, administrator", 36, [](LayoutContext& c) { c.roleLocked = false; }, 5, {{1, "Роль", "ROLE", 16, 1, 0, 0}}},
        {"warehouses", 37, none, 1, {}},
        {"physiological norms without vitamins", 38, none, 7, {{6, "Витамины и минералы:", "", 0, 0, 0, 2}}},
        {"physiological norms with vitamins", 38, [](LayoutContext& c) { c.vitamins = threeVitamins(); }, 10,
         {{7, "A", "$A", 0, 0, 0, 2}}},
        {"print parameters", 39, none, 10, {{8, "включать рецептуры вложенных блюд", "vloj", 0, 0, 0, 0}}},
        {"search", 40, none, 6, {{0, "Найти:", "", -1, 0, 0, 0}}},
        {"currencies", 42, none, 3, {}},
        {"collections of recipes", 43, none, 2, {}},
        {"grid dish output", 45, none, 1, {}},
        {"grid product quantities", 46, [](LayoutContext& c) { c.gridUnitName = "кг"; }, 2,
         {{1, "Общее кол-во (кг)", "kv", 100, 0, 0, 2}}},
        {"grid product without unit", 46, none, 2, {{1, "Общее кол-во ()", "kv", 100, 0, 0, 2}}},
        {"outputs of a dish category", 51, none, 5, {}},
        {"planned cost", 52, [](LayoutContext& c) { c.currency = "руб."; }, 3, {{2, "Плановая стоимость, руб.", "stoim", 0, 1, 0, 2}}},
        {"portion masses", 55, none, 4, {{1, "Прием пищи", "id_eating", 9, 2, 0, 0}}},
        {"seasonal losses", 57, none, 8, {}},
        {"short print parameters", 58, none, 4, {}},
        {"energy distribution", 59, none, 6, {{2, "", "proz1", 0, 0, 0, 1}}},
        {"rooms", 64, none, 1, {}},
        {"equipment of a room", 65, none, 4, {{2, "Марка", "", 255, 0, 1, 0}}},
        {"equipment", 66, none, 2, {}},
        {"norm lines", 67, none, 2, {}},
    };
    return c;
}

}  // namespace

TEST(Layouts, EveryLayoutAndVariant) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        // A fresh context for each case, so that a currency or vitamins set by one do not reach
        // the next.
        LayoutContext context;
        c.context(context);
        const FieldLayout layout = layoutFor(c.code, context);
        // Has to stop the test and not merely report, because the checks below index the layout
        // and would run past the end of a shorter one.
        ASSERT_EQ(int(layout.size()), c.fieldCount);
        for (const FieldCheck& f : c.checks) {
            SCOPED_TRACE(f.index);
            const FieldSpec& s = layout[f.index];
            EXPECT_EQ(s.caption, QString::fromUtf8(f.caption));
            EXPECT_EQ(s.name, QString::fromUtf8(f.name));
            EXPECT_EQ(s.list, f.list);
            EXPECT_EQ(s.required, f.required);
            EXPECT_EQ(s.locked, f.locked);
            EXPECT_EQ(s.numType, f.numType);
        }
    }
}

// A new layout must be entered here in its place, as the two lists are compared in order.
TEST(Layouts, TheFortyFourCodesHaveLayoutsAndNoOtherCode) {
    const std::vector<int> expected = {0, 1, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 19, 22, 24, 25, 28, 29, 30, 31,
                                       32, 34, 35, 36, 37, 38, 39, 40, 42, 43, 45, 46, 51, 52, 55, 57, 58, 59, 64, 65, 66, 67};
    EXPECT_EQ(layoutCodes(), expected);
    // A set, because codes with variants occur several times in the table.
    std::set<int> covered;
    for (const Case& c : cases()) covered.insert(c.code);
    // Comparing the sizes is enough: a case for a code without a layout would already fail the
    // test above, where it would get 0 fields instead of at least 1.
    EXPECT_EQ(covered.size(), expected.size());
    // A code without a layout gives an empty one and no error, so callers have to be ready for
    // that.
    for (int code : {2, 8, 9, 44, 54, 56, 68}) EXPECT_TRUE(layoutFor(code, {}).empty()) << code;
}

// The layouts are compared as a whole, so the currency has to be the same in both contexts: it is
// part of the captions.
TEST(Layouts, AReceiptLineIsABatchWithoutDeliveryDate) {
    LayoutContext batch;
    batch.currency = QStringLiteral("руб.");
    LayoutContext receipt = batch;
    // For code 19 this flag adds a tenth field, "Дата поставки"; code 24 must ignore it and stay
    // at nine.
    receipt.deliveryDate = true;
    EXPECT_EQ(layoutFor(24, receipt), layoutFor(19, batch));
}

TEST(Layouts, FieldsAreFoundByCaptionWithoutRegardToCase) {
    const FieldLayout rasps = layoutFor(59, {});
    EXPECT_EQ(FieldIndexByCaption(rasps, QStringLiteral("От")), 4);
    EXPECT_EQ(FieldIndexByCaption(rasps, QStringLiteral("ДО")), 5);
    // An empty caption is searched for like any other and finds field 2, which has none.
    EXPECT_EQ(FieldIndexByCaption(rasps, QString()), 2);
    // A caption that is not found gives 0, which is also the index of the first field, so the
    // result alone does not tell a miss from a match.
    EXPECT_EQ(FieldIndexByCaption(rasps, QStringLiteral("нет такого")), 0);
    EXPECT_EQ(FieldIndexByCaption(layoutFor(57, {}), QStringLiteral("Месяц")), 3);
    // Even an empty layout gives 0, so a caller must not index with the result before checking
    // that there are fields.
    EXPECT_EQ(FieldIndexByCaption({}, QStringLiteral("День")), 0);
}

// The captions of fields 17 and 27 begin with letters that look the same but have different codes.
// Ignoring case does not make them equal, so the search must be given the right one.
TEST(Layouts, LookAlikeLettersOfTheCardCaptionsStayApart) {
    const FieldLayout card = layoutFor(32, {});
    EXPECT_EQ(card[17].caption.at(0), QChar(u'C'));        // Latin
    EXPECT_EQ(card[27].caption.at(0), QChar(u'\u0421'));   // Cyrillic
    // This literal begins with the Cyrillic letter and the next one with the Latin; retyped in the
    // other alphabet, either search would miss and return 0.
    EXPECT_EQ(FieldIndexByCaption(card, QStringLiteral("С,%")), 27);
    EXPECT_EQ(FieldIndexByCaption(card, QStringLiteral("C на 100г, мг")), 17);
}
