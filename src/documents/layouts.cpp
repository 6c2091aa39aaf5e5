/*
 * Holds, per document kind, the fixed table of header fields and line columns, and copies it into
 * the parallel lists of DocumentState, which are read by index. fillLayoutTables copies the
 * fields, resets their values and then calls fillColumnTables, which can also run alone to rebuild
 * the columns. The column captions and the day menu's grouping column are worked out from the
 * state, so its price mode and menu type status must be set beforehand. The other functions read
 * or interpret the settings behind them: currency, warehouse accounting, price mode and menu type.
 */
#include "documents/layouts.h"

#include "database/access.h"
#include "database/menutype.h"

#include <cmath>

namespace documents {

namespace {

// One header field. Its position in the kind's list becomes its index in all the Field lists of
// the state and in Fields.
struct FieldRow {
    const char* caption;
    int kind;
    // The column of the head table that the header save writes and the uniqueness check searches;
    // the day menu's "st" is the exception and is not stored.
    const char* name;
    // The slot has two uses: for a list field it is the code of the list, for a text field such as
    // the day menu's nom it is the greatest number of characters.
    int listCode;
    // NoCheck, Required or RequiredUnique; checkHeaderFields decides by it whether a field is
    // tested at all and whether its value is looked up in other rows.
    int required;
    int numeric;
    int width;
    int locked;
};

// Captions may hold "{cur}" (the currency's short name) and "{cost}" (the day menu's cost caption).
struct ColumnRow {
    const char* caption;
    // Tells columns apart where captions repeat: an expense has three columns captioned "id", with
    // the fields s.id, ed.id and ex.id.
    const char* field;
    int share;
    int minWidth;
    int alignment;
};

// The order of the rows is part of the contract. The header save takes field 0 as the document
// number and, for the norms, field 1 as the group and field 2 as the norm; column 3 of a day menu
// is swapped by position. Inserting or moving a row means changing those indexes too.
struct KindLayout {
    int kind;
    std::vector<FieldRow> fields;
    std::vector<ColumnRow> columns;
};

// The grouping column of a day menu, column 3, is chosen by the grouping.
constexpr int kDayMenuGroupColumn = 3;
// Share, least width and alignment are the same in both grouping columns, so a change of grouping
// alters just the caption and the field.
const ColumnRow kGroupByCategory = {"Категория блюда", "tname", 10, 2000, 0};
const ColumnRow kGroupByMeal = {"Прием пищи", "ename", 10, 2000, 0};

// Built once, on the first call, and constant from then on, so the pointers that findLayout gives
// out stay valid. Each column list opens with a blank column of zero width, and the id columns at
// its end have zero share and width as well.
const std::vector<KindLayout>& layouts() {
    static const std::vector<KindLayout> table = {
        {kNormsKind,
         {{"Тип довольствующихся", ListField, "id_type_eating", 1, Required, AnyText, 2, 0},
          {"Группа продуктов", ListField, "gname", 12, NoCheck, AnyText, 2, 0},
          {"Норма по группе продуктов", TextField, "norm", 0, Required, NonZeroNumber, 2, 0},
          {"Продукт", ListField, "id_product", 7, RequiredUnique, AnyText, 2, 0}},
         {{"", "", 0, 0, 0}, {"Прием пищи", "ename", 2, 2000, 0}, {"Норма по приему пищи", "kol", 3, 800, 2},
          {"id", "IDNP", 0, 0, 0}}},
        // The day menu's number takes at most the 10 characters that nom holds.
        {kDayMenuKind,
         {{"Номер", TextField, "nom", 10, RequiredUnique, AnyText, 2, 0},
          {"Дата", DateField, "ddate", 0, Required, AnyText, 2, 0},
          {"Тип меню", PlanDaysField, "idd_tm", 0, Required, AnyText, 2, 1},
          {"Формируем по:", TextField, "st", 0, NoCheck, AnyText, 2, 1}},
         {{"", "", 0, 0, 0},
          {"Тип довольствующихся", "shname", 6, 1500, 0},
          {"Количество", "quantity", 10, 400, 2},
          kGroupByCategory,
          {"Блюдо", "ccname", 5, 200, 0},
          {"Выход, г", "out", 12, 500, 2},
          {"{cost}, {cur}", "sum", 10, 1000, 2},
          {"Сумма, {cur}", "summ", 11, 1000, 2},
          {"Жиры, г", "fatt", 12, 500, 2},
          {"Белки, г", "proteinn", 12, 500, 2},
          {"Углеводы, г", "carbohydd", 10, 500, 2},
          {"Калорийность, ккал", "caloriess", 10, 500, 2},
          {"В1, мг", "b11", 12, 500, 2},
          {"В2, мг", "b22", 12, 500, 2},
          {"С, мг", "ccc", 12, 500, 2},
          {"Са, мг", "caa", 12, 500, 2},
          {"Fe, мг", "fee", 12, 500, 2},
          {"id1", "te.id", 0, 0, 0},
          {"id", "dmp.id", 0, 0, 0}}},
        {kExpenseKind,
         {{"Номер", TextField, "№docum", 20, RequiredUnique, AnyText, 2, 0},
          {"Дата", DateField, "ddate", 0, Required, AnyText, 2, 0}},
         {{"", "", 0, 0, 0},
          {"Продукт", "pname", 8, 2000, 0},
          {"Количество", "ex.quantity", 8, 800, 2},
          {"Ед.изм.", "e.ename", 8, 500, 0},
          {"Цена, {cur}", "cost", 8, 1000, 1},
          {"Сумма, {cur}", "summ", 8, 1000, 1},
          {"Тип довольствующихся", "shname", 8, 1000, 0},
          {"№ поставки", "docum", 8, 800, 0},
          {"Склад", "name", 8, 800, 1},
          {"id", "s.id", 0, 0, 0},
          {"id", "ed.id", 0, 0, 0},
          {"id", "ex.id", 0, 0, 0}}},
        {kReceiptKind,
         {{"Номер", TextField, "№docum", 20, RequiredUnique, AnyText, 2, 0},
          {"Дата", DateField, "rdate", 0, Required, AnyText, 2, 0},
          {"Поставщик", ListField, "id_supplier", 6, NoCheck, AnyText, 2, 0},
          {"№ накладной поставщика", TextField, "nomerNaklText", 20, NoCheck, AnyText, 2, 0}},
         {{"", "", 0, 0, 0},
          {"Продукт", "pname", 8, 2000, 0},
          {"Количество", "quantity", 12, 800, 1},
          {"Ед.изм.", "ename", 12, 500, 0},
          {"Цена, {cur}", "cost", 12, 500, 1},
          {"Температура хранения, °C", "temphr", 8, 500, 1},
          {"Срок реализации", "date_realization1", 8, 1000, 2},
          {"Сумма, {cur}", "sum", 8, 2000, 1},
          {"Сумма с НДС, {cur}", "sum_NDS", 8, 1000, 1},
          {"Склад", "name", 10, 1000, 0},
          {"id", "r.id", 0, 0, 0},
          {"id", "s.id", 0, 0, 0}}},
        {kWriteOffKind,
         {{"Номер", TextField, "№docum", 20, RequiredUnique, AnyText, 2, 0},
          {"Дата", DateField, "wdate", 0, Required, AnyText, 2, 0}},
         {{"", "", 0, 0, 0},
          {"Продукт", "pname", 8, 2000, 0},
          {"Количество", "spp.quantity", 8, 800, 2},
          {"Ед.изм.", "ename", 8, 500, 0},
          {"Цена, {cur}", "cost", 8, 1000, 1},
          {"Сумма, {cur}", "summ", 8, 1000, 1},
          {"Причина", "why", 8, 1000, 0},
          {"Склад", "name", 8, 1000, 1},
          {"id", "sp.id", 0, 0, 0},
          {"id", "spp.id", 0, 0, 0}}},
        {kOrderKind,
         {{"Номер", TextField, "№docum", 20, RequiredUnique, AnyText, 2, 0},
          {"Дата", DateField, "odate", 0, Required, AnyText, 2, 0},
          {"Поставщик", ListField, "id_supplier", 6, NoCheck, AnyText, 2, 0},
          {"Поставка по заказу", CheckField, "status1", 0, NoCheck, AnyText, 2, 0}},
         {{"", "", 0, 0, 0},
          {"Продукт", "pname", 8, 2000, 0},
          {"Количество", "quantity", 8, 800, 2},
          {"Ед.изм.", "ename", 8, 500, 0},
          {"Цена, {cur}", "cost", 8, 1000, 1},
          {"Сумма, {cur}", "sum", 8, 1000, 1},
          {"Склад", "name", 8, 800, 0},
          {"id", "o.id", 0, 0, 0},
          {"id", "op.id", 0, 0, 0}}},
    };
    return table;
}

// Null for a kind without a layout, which callers must test before use.
const KindLayout* findLayout(int kind) {
    for (const KindLayout& l : layouts())
        if (l.kind == kind) return &l;
    return nullptr;
}

}  // namespace

// Takes the currency whose status is -1, and the one with the lowest IDVAL if several have it.
QString currencyShortName(dao::Database& db) {
    try {
        return dao::valueText(db.scalar(QStringLiteral("SELECT shnamev FROM valuta WHERE status = -1 ORDER BY IDVAL")));
    } catch (const dao::DaoError&) {
        return {};  // a file without currencies shows captions without one
    }
}

// The setting counts as on for -1 alone; any other number means off. Unlike currencyShortName,
// this does not catch a database error, so the caller gets it.
bool warehouseAccounting(dao::Database& db) {
    return dao::val(dao::valueText(db.scalar(QStringLiteral("SELECT vestskl FROM inf")))) == -1.0;
}

// When priceModeOf has no mode for the pair, the cost falls back to planned products.
CostSource costSourceOf(bool warehouse, int datum) {
    return calc::priceModeOf(warehouse, datum).value_or(CostSource::PlannedProducts);
}

// The "0" put in front makes an empty stored text read as position 0, while "2" becomes "02" and
// stays 2. A fraction is rounded half to even, so 2.5 gives 2. A position outside the list gives
// -1: with 4 entries, 3 is kept and 4 is not.
int storedPriceModePosition(const QVariant& filtr, int entryCount) {
    const double n = dao::val(QStringLiteral("0") + dao::valueText(filtr));
    const int position = int(dao::roundHalfEven(n, 0));
    return position >= 0 && position < entryCount ? position : -1;
}

// Adds the chosen price mode in lower case after the word. An index outside PriceModes, such as -1
// for no choice, leaves the word alone.
QString costCaption(const DocumentState& state) {
    QString caption = QStringLiteral("Стоимость");
    if (state.PriceModeIndex >= 0 && state.PriceModeIndex < int(state.PriceModes.size()))
        caption += QLatin1Char(' ') + state.PriceModes[size_t(state.PriceModeIndex)].text.toLower();
    return caption;
}

// Both the grouping text of the header and the choice of column 3 go through this test, so the two
// cannot disagree for the same status.
bool groupsByCategory(int menuTypeStatus) { return !database::MenuTypeGroupsByMeal(menuTypeStatus); }

QString groupingText(int menuTypeStatus) {
    return groupsByCategory(menuTypeStatus) ? QStringLiteral("по категориям блюд") : QStringLiteral("по приемам пищи");
}

// Goes from the day menu to its menu type and returns that type's status, the value
// groupsByCategory expects. An empty status reads as "0" and gives 0.
int readMenuTypeStatus(dao::Database& db, long long dayMenuId) {
    const QVariant status = db.scalar(
        QStringLiteral("SELECT t.status FROM type_menu AS t JOIN day_menu AS d ON d.id_type_menu = t.id WHERE d.id = ?1"),
        {dayMenuId});
    return int(dao::val(QStringLiteral("0") + dao::valueText(status)));
}

// The lists are emptied first, so a second call does not append to the first one's rows, and a
// kind without a layout ends with no fields.
void fillLayoutTables(dao::Database& db, DocumentState& state) {
    state.FieldCaptions.clear();
    state.FieldKinds.clear();
    state.FieldNames.clear();
    state.FieldListCodes.clear();
    state.FieldRequired.clear();
    state.FieldNumeric.clear();
    state.FieldWidths.clear();
    state.FieldLocked.clear();
    const KindLayout* layout = findLayout(state.DocKind);
    if (!layout) return;
    for (const FieldRow& f : layout->fields) {
        state.FieldCaptions << QString::fromUtf8(f.caption);
        state.FieldKinds << f.kind;
        state.FieldNames << QString::fromUtf8(f.name);
        state.FieldListCodes << f.listCode;
        state.FieldRequired << f.required;
        state.FieldNumeric << f.numeric;
        state.FieldWidths << f.width;
        state.FieldLocked << f.locked;
    }
    // One blank value per caption keeps Fields in step with the other lists. Whatever the fields
    // held is lost, so values must be loaded after this call.
    state.Fields.assign(size_t(state.FieldCaptions.size()), HeaderValue{});
    fillColumnTables(db, state);
}

// Leaves the header fields and their values untouched, so it can run on an open document after its
// price mode or grouping has changed.
void fillColumnTables(dao::Database& db, DocumentState& state) {
    state.ColumnCaptions.clear();
    state.ColumnFields.clear();
    state.ColumnAlignments.clear();
    state.ColumnWidthShares.clear();
    state.ColumnMinWidths.clear();
    const KindLayout* layout = findLayout(state.DocKind);
    if (!layout) return;
    const QString currency = currencyShortName(db);
    const QString cost = costCaption(state);
    for (size_t j = 0; j < layout->columns.size(); ++j) {
        // A copy, because the row may be replaced by a grouping column while the shared table
        // stays as it is.
        ColumnRow c = layout->columns[j];
        if (state.DocKind == kDayMenuKind && j == kDayMenuGroupColumn)
            c = groupsByCategory(state.DayMenuTypeStatus) ? kGroupByCategory : kGroupByMeal;
        QString caption = QString::fromUtf8(c.caption);
        // A caption can hold both marks, as the day menu's "{cost}, {cur}" does; one without marks
        // passes through unchanged.
        caption.replace(QStringLiteral("{cost}"), cost).replace(QStringLiteral("{cur}"), currency);
        state.ColumnCaptions << caption;
        state.ColumnFields << QString::fromUtf8(c.field);
        state.ColumnAlignments << c.alignment;
        state.ColumnWidthShares << c.share;
        state.ColumnMinWidths << c.minWidth;
    }
}

}  // namespace documents
