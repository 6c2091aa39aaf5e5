/*
 * Describes the columns that data for a list can be imported into, by joining a fixed table with
 * the database's own schema. ImportLayoutFor collects the kColumns rows of the list code, in table
 * order, and only then reads the table definition to add each field's type and size. The price
 * caption is the one caption not fixed in the table: it is made at the call from the current
 * currency. A list code without rows or without a table gives an empty layout, and the database is
 * not asked.
 */
#include "listwindow/importlayout.h"

#include "listwindow/layout.h"
#include "platform/dao/dao.h"
#include "shell/listcodes.h"

namespace listwindow {

namespace {

// One import column of a list code, in the layout's order.
struct ColumnRow {
    int code;
    // The null stands in one row only, the cost of ListCodeStorage, because a constant table
    // cannot hold a text that follows the currency.
    const char* caption;  // nullptr: the price caption with the current currency
    // A divisor of the list's width, not a width itself: 8 asks for an eighth, 1.5 for two thirds.
    double width;
    int align;
    const char* field;
    // Filled where the field holds a key into another table: id_product is paired with products
    // and its field pname.
    const char* lookupTable;
    const char* lookupField;
    int rule;
    // Set only for quantity and cost of ListCodeStorage; it is independent of the field type read
    // from the database.
    bool numeric;
};

constexpr int O = ImportOptional, R = ImportRequired, U = ImportUnique;

// The order of rows within a code is the order of the layout's columns, so moving a row moves its
// column. Rows of one code need not stand together, since the whole table is scanned for each
// layout.
const ColumnRow kColumns[] = {
    {shell::ListCodeTypeMeal, "Наименование", 1.5, 0, "tname", "", "", U, false},
    {shell::ListCodeTypeCulinary, "Наименование", 1.5, 0, "cname", "", "", U, false},
    {shell::ListCodeTypeEating, "Наименование", 4, 0, "ename", "", "", U, false},
    {shell::ListCodeTypeEating, "Краткое наименование", 4, 0, "shname", "", "", U, false},
    {shell::ListCodeTypeEating, "Стоит на довольствии", 4, 2, "status", "", "", R, false},
    {shell::ListCodeEating, "Наименование", 1.5, 0, "ename", "", "", U, false},
    {shell::ListCodeNorms, "Группа", 8, 0, "gname", "", "", R, false},
    {shell::ListCodeNorms, "Продукт", 8, 0, "id_product", "products", "pname", R, false},
    {shell::ListCodeNorms, "Норма", 8, 0, "norm", "", "", R, false},
    {shell::ListCodeNorms, "Тип", 8, 0, "id_type_eating", "type_eating", "shname", R, false},
    {shell::ListCodeProductGroup, "Наименование", 1.5, 0, "pname", "", "", U, false},
    {shell::ListCodeVitamins, "Наименование", 1.5, 0, "vname", "", "", U, false},
    {shell::ListCodeVitamins, "Краткое наименование", 1.5, 0, "shname", "", "", U, false},
    {shell::ListCodeStorage, "Продукт", 4, 0, "id_product", "products", "pname", R, false},
    {shell::ListCodeStorage, "Ед.изм.", 12, 0, "id_ed_izmer", "ed_izmer", "ename", R, false},
    {shell::ListCodeStorage, "Количество", 8, 1, "quantity", "", "", R, true},
    {shell::ListCodeStorage, nullptr, 9, 2, "cost", "", "", R, true},
    {shell::ListCodeStorage, "Реализовать до", 7, 1, "date_realization", "", "", R, false},
    {shell::ListCodeStorage, "Дата поставки", 7, 1, "rddate", "", "", R, false},
    {shell::ListCodeSuppliers, "Наименование", 8, 0, "sname", "", "", U, false},
    {shell::ListCodeSuppliers, "Контактное лицо", 8, 0, "contact", "", "", O, false},
    {shell::ListCodeSuppliers, "Телефон", 8, 0, "phone", "", "", O, false},
    {shell::ListCodeSuppliers, "Адрес", 8, 0, "address", "", "", O, false},
    {shell::ListCodeSuppliers, "Директор", 8, 0, "director", "", "", O, false},
    {shell::ListCodeSuppliers, "Примечание", 8, 0, "notes", "", "", O, false},
    {shell::ListCodeEdIzmer, "Наименование", 1.5, 0, "ename", "", "", U, false},
    {shell::ListCodeEdIzmer, "Коэффициент пересчета в граммы", 1.5, 0, "koef", "", "", R, false},
    {shell::ListCodeDays, "День", 1.5, 0, "dname", "", "", U, false},
    {shell::ListCodeFnorms, "Тип довольствующихся", 8, 0, "id_type_eating", "type_eating", "shname", R, false},
    {shell::ListCodeFnorms, "Жиры, г", 8, 0, "nfat", "", "", R, false},
    {shell::ListCodeFnorms, "Белки, г", 8, 0, "nprotein", "", "", R, false},
    {shell::ListCodeFnorms, "Углеводы, г", 8, 0, "ncarbohyd", "", "", R, false},
    {shell::ListCodeFnorms, "Калорийность, г", 8, 0, "ncalories", "", "", R, false},
    {shell::ListCodeFnorms, "B1, мг", 8, 0, "nB1", "", "", R, false},
    {shell::ListCodeFnorms, "B2, мг", 8, 0, "nB2", "", "", R, false},
    {shell::ListCodeFnorms, "C, мг", 8, 0, "nC", "", "", R, false},
    {shell::ListCodeFnorms, "Ca, мг", 8, 0, "nCa", "", "", R, false},
    {shell::ListCodeFnorms, "Fe, мг", 8, 0, "nFe", "", "", R, false},
    {shell::ListCodeVidZhir, "Вид фритюрного жира", 1.5, 0, "naim", "", "", U, false},
    {shell::ListCodeTipZhar, "Тип жарочного оборудования", 1.5, 0, "naim", "", "", U, false},
};

}  // namespace

QString ImportPriceCaption() { return QStringLiteral("Цена, ") + CurrentCurrencyShortName(); }

ImportLayout ImportLayoutFor(dao::Database& db, int listCode) {
    ImportLayout layout;
    layout.listCode = listCode;
    layout.table = shell::ListTable(listCode);
    for (const ColumnRow& row : kColumns) {
        if (row.code != listCode) continue;
        ImportColumn c;
        c.caption = row.caption ? QString::fromUtf8(row.caption) : ImportPriceCaption();
        c.widthDivisor = row.width;
        c.align = row.align;
        c.field = QString::fromUtf8(row.field);
        c.lookupTable = QString::fromUtf8(row.lookupTable);
        c.lookupField = QString::fromUtf8(row.lookupField);
        c.rule = row.rule;
        c.numeric = row.numeric;
        layout.columns.push_back(c);
    }
    // Comes before tableDef so that the database is never asked for a table without a name; the
    // caller gets a default layout, without even its listCode.
    if (layout.empty() || layout.table.isEmpty()) return {};
    const dao::TableDef def = db.tableDef(layout.table);
    for (ImportColumn& c : layout.columns) {
        const int at = def.fieldIndex(c.field);
        // A field the table definition lacks keeps its column, with type and size left at their
        // ImportColumn defaults; skipping here also keeps a negative index away from def.fields.
        if (at < 0) continue;
        c.type = def.fields[at].type;
        c.size = def.fields[at].size;
    }
    return layout;
}

}  // namespace listwindow
