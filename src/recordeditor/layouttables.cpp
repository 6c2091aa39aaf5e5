// The field layouts of the list codes, one table per code, one row per field, in the column order
// caption, kind, field, list or length, requirement, lock, numeric type, width. A layout that
// depends on the data has alternative rows for a field, each with a selector: the row is taken
// when the context's value of that dimension is among the values it names.

#include "recordeditor/fieldlayout.h"

#include <map>

namespace recordeditor {

namespace {

// The dimensions that a row can depend on.
enum class Dim { Always, RecipeLine, Grouping, DeliveryDate, RoleLock, UnitLock, Vitamins };

// Values of each dimension, as bits so that a row can name several.
enum : unsigned {
    // Numbering starts again at 1 in each dimension, so a bit has meaning only beside the Dim of
    // its row: LineNested, ByMeal and No are all 2. Each value needs a bit of its own within its
    // dimension, because a row joins several with | and layoutFor tests them with &.
    LineProduct = 1, LineNested = 2, LineComment = 4, LineCommentNested = 8,
    // Grouping has a bit for the remaining cases too, so a row can name them explicitly;
    // groupingBit gives exactly one of these three for any number.
    ByCategory = 1, ByMeal = 2, ByOther = 4,
    // No is a bit of its own and not 0. With 0, a row that asks for No could never match, since
    // the & in layoutFor would give 0 whatever the context holds.
    Yes = 1, No = 2,
};

// One table row: the field itself and the condition for taking it. The defaults make a row from F
// unconditional, and V fills in the condition. The mask in when is read only for dimensions other
// than Always and Vitamins, so a row of those others with when 0 would never be taken.
struct Row {
    FieldSpec spec;
    Dim dim = Dim::Always;
    unsigned when = 0;
};

// One field in the column order of the tables.
Row F(const char* caption, int kind, const char* name, int list, int req, int lock, int num, int width) {
    // FieldSpec is filled by position, and its order is not that of the tables: width comes second
    // here but last in a table row. Most members are plain integers, so reordering FieldSpec
    // without changing this line would still compile and put values in the wrong members. The
    // literals are read as UTF-8, so the source has to stay in that encoding.
    return {FieldSpec{QString::fromUtf8(caption), width, kind, QString::fromUtf8(name), list, req, lock, num}};
}

// A field row taken only when dim has one of the values in when.
Row V(Dim dim, unsigned when, Row row) {
    // The row arrives by value, so only this copy is changed. A row holds one dimension: wrapping
    // it in a second V would replace the first condition, not add to it. A field that depends on
    // two dimensions therefore cannot be expressed by nesting.
    row.dim = dim;
    row.when = when;
    return row;
}

// Where the vitamin fields follow.
Row vitaminFields() { return {FieldSpec{}, Dim::Vitamins, 0}; }

// Placeholders in captions, replaced from the context.
constexpr const char* kCurrency = "{cur}";
// Replaced by the context's gridUnitName. With "кг" there, the caption "Общее кол-во ({unit})" of
// list code 46 becomes "Общее кол-во (кг)".
constexpr const char* kUnit = "{unit}";

// Shared by list codes 19 and 24, so a change here reaches both; 19 appends its delivery date
// after these rows. The first two positions are relied on elsewhere: SelectProductUnit reads the
// product from field 0 and selects the unit in field 1, and CalcSellByDate reads the product's
// text from field 0. New rows therefore belong further down.
std::vector<Row> storageRows() {
    return {
        F("Продукт", 1, "id_product", 7, 1, 0, 0, 2),
        F("Ед.изм.", 1, "id_ed_izmer", 3, 1, 0, 0, 2),
        F("Количество", 0, "quantity", 0, 1, 0, 2, 2),
        F("Цена, {cur}", 0, "cost", 0, 1, 0, 2, 2),
        F("Сумма, {cur}", 0, "sum", 0, 1, 0, 2, 2),
        F("Сумма с НДС, {cur}", 0, "sum_NDS", 0, 0, 1, 0, 2),
        F("Температура хранения, °C", 0, "temphr", 0, 0, 0, 2, 2),
        F("Реализовать до", 3, "date_realization", 0, 1, 0, 0, 2),
        F("Склад", 1, "IDSS", 26, 1, 0, 0, 2),
    };
}

// Both lists keep their order, with more at the end, so the indexes of the fields in rows stay as
// they were. rows is a copy, which lets a caller pass a list it goes on using.
std::vector<Row> withRows(std::vector<Row> rows, const std::vector<Row>& more) {
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

// Gives four rows per person: a heading without a field name, then three text fields whose names
// the caller supplies. The caller passes full names because they differ by person, as in FamDir or
// FamMS.
std::vector<Row> personRows(const char* heading, const char* fam, const char* im, const char* otch) {
    return {
        F(heading, 10, "", 0, 0, 0, 0, 0),
        F("Фамилия", 0, fam, 100, 0, 0, 0, 2),
        F("Имя", 0, im, 100, 0, 0, 0, 2),
        F("Отчество", 0, otch, 100, 0, 0, 0, 2),
    };
}

// The six rows below are followed by six persons of four rows each, 30 in all. Inserting a row
// near the top shifts the index of everything after it.
std::vector<Row> institutionRows() {
    std::vector<Row> rows = {
        F("Наименование и местонахождение организации:", 10, "", 0, 0, 0, 0, 0),
        F("", 4, "Naim", 0, 0, 0, 0, 2),
        F("Структурное подразделение", 0, "struktur", 255, 0, 0, 0, 2),
        F("ОКПО", 0, "okpo", 10, 0, 0, 0, 2),
        F("Время пребывания/режим питания:", 10, "", 0, 0, 0, 0, 0),
        F("", 0, "tupe_dou", 0, 0, 1, 0, 2),
    };
    // The result is assigned back because withRows works on a copy; calling it without using the
    // result would lose the added rows. The order of these calls is the order of the persons in
    // the layout.
    rows = withRows(rows, personRows("Руководитель:", "FamDir", "ImDir", "OtchDir"));
    rows = withRows(rows, personRows("Материально ответственное лицо:", "FamMat", "ImMat", "OtchMat"));
    rows = withRows(rows, personRows("Бухгалтер:", "FamB", "ImB", "OtchB"));
    rows = withRows(rows, personRows("Мед.сестра:", "FamMS", "ImMS", "OtchMS"));
    rows = withRows(rows, personRows("Кладовщик:", "FamK", "ImK", "OtchK"));
    return withRows(rows, personRows("Повар:", "FamP", "ImP", "OtchP"));
}

// The whole layout of list code 58 and the beginning of that of 39, which adds its further choices
// after these four rows. The three choices carry no field name, so they can't be found by one;
// their position, 1 to 3 after the heading, is the same in both layouts.
std::vector<Row> printChoiceRows() {
    return {
        F("Печатать:", 10, "", 0, 0, 0, 0, 1),
        F("выбранные технологические карты", 2, "", 0, 0, 0, 0, 1),
        F("карты выбранной категории блюд", 2, "", 0, 0, 0, 0, 0),
        F("все технологические карты", 2, "", 0, 0, 0, 0, 1),
    };
}

// The nine nutrients appear twice in the same order, first as content and then as loss, so a
// nutrient added to one block needs its partner in the other. The loss fields take the prefix pr_,
// but the one for calories is pr_call, so the names can't be built from the content fields by
// adding the prefix. The first four contents are marked as required; the other five and the losses
// are not.
std::vector<Row> techCardRows() {
    return {
        F("Общая информация:", 10, "", 0, 0, 0, 0, 2),
        F("Категория блюда", 1, "id_type_meal", 0, 1, 0, 0, 2),
        F("Номер", 0, "number", 10, 1, 0, 0, 2),
        F("Наименование", 0, "cname", 255, 2, 0, 0, 2),
        F("Технология приготовления", 4, "description", 0, 0, 0, 0, 2),
        F("Вид обработки", 1, "id_type_culinary", 4, 1, 0, 0, 2),
        F("Сборник рецептур", 1, "id_receptur", 38, 1, 0, 0, 2),
        F("Цена, {cur}", 0, "cost", 0, 0, 0, 0, 2),
        F("Химический состав:", 10, "", 0, 0, 0, 0, 2),
        F("Белки на 100г, г", 0, "protein", 0, 1, 0, 2, 2),
        F("Жиры на 100г, г", 0, "fat", 0, 1, 0, 2, 2),
        F("Углеводы на 100г, г", 0, "carbohyd", 0, 1, 0, 2, 2),
        F("Калорийность на 100г, ккал", 0, "calories", 0, 1, 0, 2, 2),
        F("Ca на 100г, мг", 0, "ca", 0, 0, 0, 2, 2),
        F("Fe на 100г, мг", 0, "fe", 0, 0, 0, 2, 2),
        F("B1 на 100г, мг", 0, "b1", 0, 0, 0, 2, 2),
        F("B2 на 100г, мг", 0, "b2", 0, 0, 0, 2, 2),
        F("C на 100г, мг", 0, "c", 0, 0, 0, 2, 2),  // Latin C
        F("Потери:", 10, "", 0, 0, 0, 2, 2),
        F("Белки,%", 0, "pr_protein", 0, 0, 0, 2, 2),
        F("Жиры,%", 0, "pr_fat", 0, 0, 0, 2, 2),
        F("Углеводы,%", 0, "pr_carbohyd", 0, 0, 0, 2, 2),
        F("Калорийность,%", 0, "pr_call", 0, 0, 0, 2, 2),
        F("Ca,%", 0, "pr_ca", 0, 0, 0, 2, 2),
        F("Fe,%", 0, "pr_fe", 0, 0, 0, 2, 2),
        F("B1,%", 0, "pr_b1", 0, 0, 0, 2, 2),
        F("B2,%", 0, "pr_b2", 0, 0, 0, 2, 2),
        F("С,%", 0, "pr_c", 0, 0, 0, 2, 2),  // Cyrillic С
        F("Органолептическая оценка:", 10, "", 0, 0, 0, 0, 2),
        F("", 4, "orgOc", 0, 0, 0, 0, 2),
    };
}

// Each kind of line takes exactly one row of the product or comment group, one of the brutto group
// and one of the netto group. Every kind thus gets nine fields with brutto at index 4 and netto at
// index 5. The masks within a group must stay disjoint and together cover all four kinds, or a
// field would appear twice or vanish and shift those after it.
std::vector<Row> recipeLineRows() {
    // Both comment kinds, 4 | 8 = 12, share the comment row. They part again at brutto and netto,
    // which are required for a plain comment but not for a comment on a nested dish.
    const unsigned anyComment = LineComment | LineCommentNested;
    return {
        F("Введите вес блюда для пересчета весов продуктов", 0, "vih_kol", 20, 1, 0, 1, 2),
        F("Блюдо", 1, "id_card_recipes", 10, 1, 0, 0, 2),
        F("Вложить блюдо", 2, "isCard", 0, 1, 0, 0, 2),
        V(Dim::RecipeLine, LineProduct, F("Продукт", 1, "id_product", 7, 1, 0, 0, 2)),
        V(Dim::RecipeLine, LineNested, F("Вложенное блюдо", 1, "id_product", 28, 1, 0, 0, 2)),
        V(Dim::RecipeLine, anyComment, F("Комментарий", 1, "comment", 24, 1, 0, 0, 2)),
        V(Dim::RecipeLine, LineProduct, F("Брутто", 0, "brutto", 50, 1, 0, 2, 2)),
        V(Dim::RecipeLine, LineNested | LineComment, F("Брутто", 0, "brutto", 50, 1, 0, 0, 2)),
        V(Dim::RecipeLine, LineCommentNested, F("Брутто", 0, "brutto", 50, 0, 0, 0, 2)),
        V(Dim::RecipeLine, LineProduct | LineNested | LineComment, F("Нетто", 0, "netto", 50, 1, 0, 2, 2)),
        V(Dim::RecipeLine, LineCommentNested, F("Нетто", 0, "netto", 50, 0, 0, 2, 2)),
        F("Вариант", 2, "isVariant", 0, 0, 0, 0, 2),
        F("Комментарий", 2, "isComment", 0, 0, 0, 0, 2),
        F("Основной продукт/блюдо", 1, "id_MainCard", 23, 0, 0, 0, 2),
    };
}

// RefillDishList and SetDishCategory address these fields by index: menu type 0, day 1, category
// or meal 2, dish 3. SetDishCategory also writes caption, name and list code of field 2 when the
// menu type changes, so the two variants here must agree with what it writes: id_type_meal with
// list 0, or id_eating with list 9.
std::vector<Row> planMenuRows() {
    return {
        F("Тип меню", 1, "", 19, 1, 0, 0, 2),
        F("День", 1, "id_day", 13, 1, 0, 0, 2),
        V(Dim::Grouping, ByCategory, F("Категория блюда", 1, "id_type_meal", 0, 1, 0, 0, 2)),
        V(Dim::Grouping, ByMeal | ByOther, F("Прием пищи", 1, "id_eating", 9, 1, 0, 0, 2)),
        V(Dim::Grouping, ByCategory, F("Блюдо", 1, "id_card_recipes", 21, 1, 0, 0, 2)),
        V(Dim::Grouping, ByMeal | ByOther, F("Блюдо", 1, "id_card_recipes", 10, 1, 0, 0, 2)),
    };
}

// RefillDishList uses index 0 for the category and 1 for the dish here, against 2 and 3 in a
// plan-menu line. Both variants of the first row store into id_eating, so the grouping changes its
// caption and list code but not the field name.
std::vector<Row> dayMenuRows() {
    return {
        V(Dim::Grouping, ByCategory | ByOther, F("Категория блюда", 1, "id_eating", 0, 1, 0, 0, 2)),
        V(Dim::Grouping, ByMeal, F("Прием пищи", 1, "id_eating", 9, 1, 0, 0, 2)),
        V(Dim::Grouping, ByCategory, F("Блюдо", 1, "id_card_recipe", 21, 1, 0, 0, 2)),
        V(Dim::Grouping, ByMeal | ByOther, F("Блюдо", 1, "id_card_recipe", 10, 1, 0, 0, 2)),
        F("Тип довольствующихся", 1, "id_type_eating", 60, 1, 0, 0, 2),
        F("Количество довольствующихся", 0, "quantity", 0, 1, 0, 1, 2),
    };
}

// The key is the list code. A code entered twice would give no error: the map would keep just one
// of the two layouts. Row order is more than appearance, since the look-ups address fields by
// index; ShowBatchUnit, for one, writes the unit of list codes 22 and 25 into text field 1.
const std::map<int, std::vector<Row>>& tables() {
    // Built once, on the first call, and kept until the program ends, so references into it stay
    // valid. It is const because all editors share it: whatever depends on the context goes into
    // copies made by layoutFor.
    static const std::map<int, std::vector<Row>> t = {
        // Dishes, recipes and technological cards.
        {0, {F("Категория блюд", 0, "tname", 255, 2, 0, 0, 2)}},
        {1, {F("Вид обработки", 0, "cname", 255, 2, 0, 0, 2)}},
        {43, {F("Наименование", 0, "namev", 255, 2, 0, 0, 2),
              F("Краткое наименование", 0, "namesh", 50, 2, 0, 0, 2)}},
        {32, techCardRows()},
        {4, recipeLineRows()},
        {5, {F("Блюдо", 1, "id_card_recipe", 10, 1, 0, 0, 2),
             F("Типы довольствующихся", 1, "id_type_eating", 18, 1, 0, 0, 2),
             F("Выход основного блюда, г", 0, "output1", 50, 1, 0, 1, 2),
             F("Выход1 доп. блюда, г", 0, "output2", 50, 0, 0, 1, 2),
             F("Выход2 доп. блюда, г", 0, "output3", 50, 0, 0, 1, 2)}},
        {51, {F("Категория блюда", 1, "namev", 0, 0, 0, 0, 2),
              F("Тип довольствующегося", 1, "shnamev", 18, 0, 0, 0, 2),
              F("Выход 1", 0, "output1", 20, 0, 0, 2, 2),
              F("Выход 2", 0, "output2", 20, 0, 0, 2, 2),
              F("Выход 3", 0, "output3", 20, 0, 0, 2, 2)}},
        {55, {F("Тип довольствующегося", 1, "id_type_eating", 18, 2, 0, 0, 2),
              F("Прием пищи", 1, "id_eating", 9, 2, 0, 0, 2),
              F("Масса порции (min), г", 0, "objemMin", 0, 1, 0, 1, 2),
              F("Масса порции (max), г", 0, "objemMax", 0, 0, 0, 1, 2)}},
        // Products, units and vitamins.
        {10, {F("Наименование", 0, "pname", 255, 2, 0, 0, 2)}},
        {12, {F("Группа продуктов", 1, "id_product_group", 2, 1, 0, 0, 2),
              F("Наименование", 0, "pname", 255, 2, 0, 0, 2),
              F("Ед.изм.", 1, "id_ed_izmer", 3, 1, 0, 0, 2),
              F("Шифр продукта", 0, "schif", 0, 0, 0, 2, 2),
              F("Белки, г", 0, "protein", 0, 0, 0, 2, 2),
              F("Жиры, г", 0, "fat", 0, 0, 0, 2, 2),
              F("Углеводы, г", 0, "carbohyd", 0, 0, 0, 2, 2),
              F("Калорийность, ккал", 0, "calories", 0, 0, 0, 2, 2),
              F("Срок хранения", 0, "time_storage", 0, 1, 0, 1, 2),
              F("Период срока хранения", 1, "time_period", 5, 1, 0, 0, 2),
              F("Округлять до", 1, "rule_okr", 25, 1, 0, 0, 2),
              F("% несъедобной части", 0, "procNe", 0, 0, 0, 2, 2),
              F("Плановая цена, {cur}, на ед. измер.", 0, "plpris", 0, 0, 0, 2, 2),
              F("Витамины и минералы:", 10, "", 0, 0, 0, 2, 2),
              vitaminFields()}},
        {30, {V(Dim::UnitLock, No, F("Наименование", 0, "ename", 50, 2, 0, 0, 2)),
              V(Dim::UnitLock, Yes, F("Наименование", 0, "ename", 50, 2, 1, 0, 2)),
              F("Коэффициент пересчета в граммы", 0, "koef", 0, 1, 0, 2, 2)}},
        {13, {F("Наименование", 0, "vname", 255, 2, 0, 0, 2),
              F("Краткое наименование", 0, "shname", 10, 2, 0, 0, 2),
              F("Участвует в расчетах", 2, "ispCard", 0, 0, 0, 0, 2)}},
        {14, {F("Продукт", 1, "id_product", 7, 1, 0, 0, 2),
              F("Витамин", 1, "id_vitamin", 14, 2, 0, 0, 2),
              F("Содержание на 100 г", 0, "quantity", 0, 1, 0, 2, 2)}},
        {15, {F("Продукт", 1, "id_product", 7, 1, 0, 0, 2),
              F("Продукт-заменитель", 1, "id_product_replace", 7, 2, 0, 0, 2),
              F("Вес заменителя, г", 0, "repl_weight", 0, 1, 0, 2, 2),
              F("На вес продукта, г", 0, "pr_weight", 0, 1, 0, 2, 2)}},
        {57, {F("Продукт", 1, "id_product", 7, 1, 0, 0, 2),
              F("Период с:", 10, "", 0, 0, 0, 0, 2),
              F("День", 1, "day_n", 102, 2, 0, 0, 1),
              F("Месяц", 1, "mes_n", 103, 2, 0, 0, 1),
              F("Период по:", 10, "", 0, 0, 0, 0, 2),
              F("День", 1, "day_o", 102, 2, 0, 0, 1),
              F("Месяц", 1, "mes_o", 103, 2, 0, 0, 1),
              F("Процент потерь (брутто), %", 0, "proz", 0, 1, 0, 1, 2)}},
        {16, {F("Дата", 3, "vdate", 0, 1, 0, 0, 2),
              F("Час приготовления", 6, "time1", 0, 1, 0, 0, 2),
              F("Блюдо", 1, "id_cards_recipes", 10, 1, 0, 1, 2),
              F("Количество питающихся", 0, "quantity_eatings", 0, 1, 0, 2, 2),
              F("Количество витамина, г", 0, "quantity_vita", 0, 0, 0, 0, 2),
              F("Общее количество, г", 0, "qv", 0, 1, 1, 0, 2)}},
        // Eaters, meals and nutrition norms.
        {3, {F("Наименование", 0, "ename", 255, 2, 0, 0, 2),
             F("Краткое наименование", 0, "shname", 31, 2, 0, 0, 2),
             F("Код категории", 0, "kod", 10, 0, 0, 0, 2),
             F("Тип меню", 1, "id_type_menu", 19, 1, 0, 0, 2),
             F("Стоит на довольствии", 2, "status", 0, 0, 0, 0, 1),
             F("Сотрудники", 2, "Pes", 0, 0, 0, 0, 1)}},
        {7, {F("Наименование", 0, "ename", 100, 2, 0, 0, 2),
             F("Время приема", 6, "time", 0, 0, 0, 0, 2)}},
        {67, {F("Прием пищи", 1, "id_eating", 9, 2, 0, 0, 2),
              F("Норма по приему пищи", 0, "kol", 255, 1, 0, 2, 2)}},
        {38, {F("Тип довольствующихся", 1, "id_type_eating", 18, 2, 0, 0, 2),
              F("Пищевая ценность:", 10, "", 0, 0, 0, 0, 2),
              F("Белки, г", 0, "nprotein", 15, 1, 0, 2, 2),
              F("Жиры, г", 0, "nfat", 15, 1, 0, 2, 2),
              F("Углеводы, г", 0, "ncarbohyd", 15, 1, 0, 2, 2),
              F("Калорийность, ккал", 0, "ncalories", 15, 1, 0, 2, 2),
              F("Витамины и минералы:", 10, "", 0, 0, 0, 2, 2),
              vitaminFields()}},
        {52, {F("Тип довольствующегося", 1, "id_type_eating", 18, 1, 0, 0, 2),
              F("Дата", 3, "pldate", 0, 1, 0, 0, 2),
              F("Плановая стоимость, {cur}", 0, "stoim", 0, 1, 0, 2, 2)}},
        {59, {F("Прием пищи", 1, "id_eating", 9, 2, 0, 0, 1),
              F("Точно", 11, "status", 0, 0, 0, 0, 1),
              F("", 0, "proz1", 0, 0, 0, 1, 1),
              F("Интервал", 11, "status", 0, 0, 0, 0, 1),
              F("от", 0, "proz1", 0, 0, 0, 1, 1),
              F("до", 0, "proz2", 0, 0, 0, 1, 1)}},
        // Store books, batches and document lines.
        {19, withRows(storageRows(), {V(Dim::DeliveryDate, Yes, F("Дата поставки", 3, "rddate", 0, 0, 0, 0, 2))})},
        {24, storageRows()},
        {22, {F("Продукт", 1, "id_storage", 15, 1, 0, 0, 2),
              F("Ед.изм.", 0, "", 0, 0, 1, 0, 2),
              F("Количество", 0, "quantity", 0, 1, 0, 2, 2),
              F("Тип довольствующихся", 1, "id_type_eating", 18, 1, 0, 0, 2),
              F("Склад", 0, "IDSS", 50, 0, 1, 0, 2)}},
        {25, {F("Продукт", 1, "id_storage", 15, 1, 0, 0, 2),
              F("Ед.изм.", 0, "", 0, 0, 1, 0, 2),
              F("Количество", 0, "quantity", 0, 1, 0, 2, 2),
              F("Причина", 0, "why", 255, 0, 0, 0, 2),
              F("Склад", 0, "IDSS", 50, 0, 1, 0, 2)}},
        {28, {F("Продукт", 1, "id_product", 7, 1, 0, 0, 2),
              F("Ед.изм.", 1, "id_ed_izmer", 3, 1, 0, 0, 2),
              F("Количество", 0, "quantity", 0, 1, 0, 2, 2),
              F("Цена, {cur}", 0, "cost", 0, 1, 0, 2, 2),
              F("Сумма, {cur}", 0, "sum", 0, 0, 1, 0, 2),
              F("Склад", 1, "IDSS", 26, 1, 0, 0, 2)}},
        {29, {F("Наименование", 0, "sname", 255, 2, 0, 0, 2),
              F("Контактное лицо", 0, "contact", 255, 0, 0, 0, 2),
              F("Телефоны", 0, "phone", 50, 0, 0, 0, 2),
              F("Адрес", 4, "address", 0, 0, 0, 0, 2),
              F("Директор", 0, "director", 255, 0, 0, 0, 2),
              F("Примечание", 4, "notes", 0, 0, 0, 0, 2)}},
        {37, {F("Наименование", 0, "name", 50, 2, 0, 0, 2)}},
        {42, {F("Наименование", 0, "namev", 255, 2, 0, 0, 2),
              F("Краткое наименование", 0, "shnamev", 50, 2, 0, 0, 2),
              F("Основная", 2, "status", 0, 0, 0, 0, 2)}},
        // Plan-menu, day menu and menu-requirement.
        {35, {F("Наименование", 0, "tname", 255, 1, 0, 0, 2),
              F("Сезон", 1, "sezon", 253, 0, 0, 0, 2),
              F("Формировать меню по:", 1, "status", 20, 1, 0, 0, 2),
              F("Сумма долей сут. потребности, %", 0, "sumdolpotr", 20, 1, 0, 2, 2)}},
        {31, {F("Тип меню", 1, "id_type_menu", 19, 1, 0, 0, 2),
              F("Наименование", 0, "dname", 255, 1, 0, 0, 2)}},
        {6, planMenuRows()},
        {11, dayMenuRows()},
        {45, {F("Выход блюда", 0, "output", 100, 1, 0, 1, 2)}},
        {46, {F("Кол-во на 1 (г.)", 0, "k", 100, 0, 0, 2, 2),
              F("Общее кол-во ({unit})", 0, "kv", 100, 0, 0, 2, 2)}},
        // Institution, print parameters, search, users and equipment.
        {34, institutionRows()},
        {39, withRows(printChoiceRows(),
                      {F("Рассчитывать:", 10, "", 0, 0, 0, 0, 1),
                       F("на 100 грамм выхода", 2, "", 0, 0, 0, 0, 1),
                       F("на выходы типов довольствующихся", 2, "", 0, 0, 0, 0, 1),
                       F("Дополнительно:", 10, "", 0, 0, 0, 0, 1),
                       F("включать рецептуры вложенных блюд", 2, "vloj", 0, 0, 0, 0, 1),
                       F("печатать общий расход продуктов на блюдо с учетом вложенных блюд", 2, "genVloj", 0, 0, 0, 0, 1)})},
        {58, printChoiceRows()},
        {40, {F("Найти:", 1, "", -1, 0, 0, 0, 2),
              F("Параметры:", 10, "", 0, 0, 0, 0, 1),
              F("Поле", 1, "", 30, 1, 0, 0, 1),
              F("Направление", 1, "", 29, 1, 0, 0, 1),
              F("Только слово целиком", 2, "wordAll", 0, 0, 0, 0, 2),
              F("Во всех разделах", 2, "allrazd", 0, 0, 0, 0, 2)}},
        {36, {F("Пользователь", 0, "NAIM", 50, 2, 0, 0, 2),
              V(Dim::RoleLock, Yes, F("Роль", 1, "ROLE", 16, 1, 1, 0, 2)),
              V(Dim::RoleLock, No, F("Роль", 1, "ROLE", 16, 1, 0, 0, 2)),
              F("Пароль", 5, "PSSW", 15, 0, 0, 0, 1),
              F("Подтверждение пароля", 5, "PSSW", 15, 0, 0, 0, 1),
              F("Примечание", 4, "MEMO", 0, 0, 0, 0, 2)}},
        {64, {F("Наименование", 0, "name", 255, 2, 0, 0, 2)}},
        {66, {F("Наименование", 0, "naim", 255, 2, 0, 0, 2),
              F("Марка", 0, "Marka", 255, 1, 0, 0, 2)}},
        {65, {F("Помещение", 1, "idRoom", 58, 1, 0, 0, 2),
              F("Оборудование", 1, "idObor", 59, 1, 0, 0, 2),
              F("Марка", 0, "", 255, 0, 1, 0, 2),
              F("Примечание", 4, "Prim", 0, 0, 0, 0, 2)}},
    };
    return t;
}

// A false flag gives the bit No, which is 2, so rows that ask for No can match it.
unsigned bit(bool yes) { return yes ? Yes : No; }

unsigned recipeLineBit(RecipeLine line) {
    // There is no default branch, so a compiler that checks enum switches can report a new
    // RecipeLine value that is not handled here.
    switch (line) {
    case RecipeLine::Product: return LineProduct;
    case RecipeLine::NestedDish: return LineNested;
    case RecipeLine::Comment: return LineComment;
    case RecipeLine::CommentNested: return LineCommentNested;
    }
    // Reached only for a value outside the four names. The 0 matches no mask, so the product,
    // brutto and netto rows would all drop out and six fields would be left.
    return 0;
}

unsigned groupingBit(int grouping) {
    // 1 gives ByCategory and 2 gives ByMeal; every other number, 0 and negative ones included,
    // gives ByOther. The result is never 0, so a menu layout always finds its grouping rows.
    return grouping == 1 ? ByCategory : grouping == 2 ? ByMeal : ByOther;
}

// The context's value of a dimension, as a bit.
unsigned contextBit(Dim dim, const LayoutContext& c) {
    switch (dim) {
    case Dim::RecipeLine: return recipeLineBit(c.recipeLine);
    case Dim::Grouping: return groupingBit(c.menuGrouping);
    case Dim::DeliveryDate: return bit(c.deliveryDate);
    case Dim::RoleLock: return bit(c.roleLocked);
    case Dim::UnitLock: return bit(c.unitNameLocked);
    // layoutFor deals with these two before it asks for a bit. They are listed to keep the switch
    // complete, and fall through to the 0 below.
    case Dim::Always:
    case Dim::Vitamins: break;
    }
    return 0;
}

// Works on a copy, since writing into the table's own row would fix the first currency or unit for
// all later layouts. Captions without a placeholder pass through unchanged.
FieldSpec withContextCaption(FieldSpec spec, const LayoutContext& c) {
    // An empty currency leaves the text around the placeholder in place: "Цена, {cur}" would
    // become "Цена, " with its comma.
    spec.caption.replace(QLatin1String(kCurrency), c.currency);
    spec.caption.replace(QLatin1String(kUnit), c.gridUnitName);
    return spec;
}

}  // namespace

// The comment flag decides first and the nested flag then picks the variant: true and true give
// CommentNested, false and true give NestedDish. All four combinations have a result, so the flags
// of any line can be passed as they are.
RecipeLine recipeLineKind(bool isComment, bool isNestedDish) {
    if (isComment) return isNestedDish ? RecipeLine::CommentNested : RecipeLine::Comment;
    return isNestedDish ? RecipeLine::NestedDish : RecipeLine::Product;
}

// Tells an unknown code from a known one without building a layout. Code 2, for example, has no
// table, so the answer is false and layoutFor would return an empty list for it.
bool hasLayout(int listCode) { return tables().count(listCode) > 0; }

// The codes come out in ascending order without duplicates, as the map holds them, and not in the
// order in which the tables are written: 0, 1, 3, 4 and so on.
std::vector<int> layoutCodes() {
    std::vector<int> codes;
    for (const auto& [code, rows] : tables()) codes.push_back(code);
    return codes;
}

// Walks the rows in table order and keeps those that fit the context. Example: for code 30 with
// unitNameLocked set, contextBit gives 1; the first name row has mask 2, and 2 & 1 is 0, so it is
// skipped; the second has mask 1 and is taken with its lock; the coefficient follows
// unconditionally. The result has two fields.
FieldLayout layoutFor(int listCode, const LayoutContext& context) {
    FieldLayout layout;
    const auto it = tables().find(listCode);
    // An unknown code is no error here: the caller gets an empty layout and has to allow for it,
    // or ask hasLayout beforehand.
    if (it == tables().end()) return layout;
    for (const Row& row : it->second) {
        // This test has to come first: a vitamin row has mask 0, so the test below would drop it.
        if (row.dim == Dim::Vitamins) {
            // One marker row becomes as many fields as the context lists, or none if the list is
            // empty, so the length of layouts 12 and 38 varies. These fields are copied as they
            // are: placeholders in their captions would not be replaced.
            layout.insert(layout.end(), context.vitamins.begin(), context.vitamins.end());
        } else if (row.dim == Dim::Always || (row.when & contextBit(row.dim, context)) != 0) {
            // The condition ends here: the layout receives only the FieldSpec, with its caption
            // filled in, and no longer shows which alternative was chosen. If the context changes,
            // the layout has to be built again.
            layout.push_back(withContextCaption(row.spec, context));
        }
    }
    return layout;
}

}  // namespace recordeditor
