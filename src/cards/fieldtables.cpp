/*
 * Supplies the field layouts and grid columns that the card code works from. A value field's name
 * is the column it is written to, except that vitamins carry a leading $ and have rows of their
 * own. Positions matter: the saving code picks main fields by index and matches typed texts to
 * entries by order.
 */
#include "cards/fieldtables.h"

#include "database/access.h"

namespace cards {

using namespace recordeditor;

namespace {

// Puts the arguments into the order FieldSpec takes; fromUtf8 is needed for the Cyrillic captions.
FieldSpec entry(const char* caption, const char* name, int kind, int list, int required, int numType, int width) {
    return FieldSpec{QString::fromUtf8(caption), width, kind, QString::fromUtf8(name), list, required, 0, numType};
}

}  // namespace

QString CurrentCurrency() {
    return database::GetFieldValue(QStringLiteral("select shnamev from valuta where status=-1"), QStringLiteral("shnamev"))
        .toString();
}

FieldLayout MainFieldTable(const QString& currency) {
    // Entries 1, 2, 3, 4 and 7 are used by number when a card is saved, so inserting or moving one
    // means changing those indexes too.
    FieldLayout table = {
        entry("Общая информация:", "", KindHeading, 0, Optional, PlainText, 2),
        entry("Категория блюда", "id_type_meal", KindCombo, 0, Required, PlainText, 2),
        entry("Номер", "number", KindText, 10, Required, PlainText, 2),
        entry("Номер рецептуры", "numrec", KindText, 10, Optional, PlainText, 2),
        entry("Наименование", "cname", KindText, 255, RequiredUnique, PlainText, 2),
        entry("Технология приготовления", "description", KindMemo, 0, Optional, PlainText, 2),
        entry("Вид обработки", "id_type_culinary", KindCombo, 4, Required, PlainText, 2),
        entry("Сборник рецептур", "id_receptur", KindCombo, 38, Required, PlainText, 2),
        entry("План. стоимость, ", "cost", KindText, 0, Optional, DecimalNumber, 2),
        entry("Органолептическая оценка:", "", KindHeading, 0, Optional, PlainText, 2),
        entry("", "orgOc", KindMemo, 0, Optional, PlainText, 2),
    };
    // Entry 8 is the planned cost, whose caption ends in a comma for the currency to follow.
    table[8].caption += currency;
    return table;
}

FieldLayout CompositionFieldTable(const QStringList& vitamins) {
    FieldLayout table = {
        entry("Белки, г", "protein", KindText, 0, Required, DecimalNumber, 1),
        entry("Жиры, г", "fat", KindText, 0, Required, DecimalNumber, 1),
        entry("Углеводы, г", "carbohyd", KindText, 0, Required, DecimalNumber, 1),
        entry("Калорий, ккал", "calories", KindText, 0, Optional, DecimalNumber, 1),
    };
    // A vitamin "C" becomes an optional entry named "$C"; isVitaminEntry tests the prefix and
    // vitaminShortName strips it.
    for (const QString& name : vitamins)
        table.push_back(FieldSpec{name, 1, KindText, QLatin1Char('$') + name, 0, Optional, 0, DecimalNumber});
    // The closing entry describes no field: an empty kind, so no builder gives it a box.
    table.push_back(FieldSpec{QString(), 0, -1, QString(), 0, Optional, 0, PlainText});
    return table;
}

bool isVitaminEntry(const FieldSpec& spec) { return spec.name.startsWith(QLatin1Char('$')); }

// Drops the first character whatever it is, so ask isVitaminEntry first.
QString vitaminShortName(const FieldSpec& spec) { return spec.name.mid(1); }

// In a composition layout vitamins count and the closing entry does not: three vitamins give 4 + 3
// = 7.
int panelFieldCount(const FieldLayout& table) {
    int n = 0;
    for (const FieldSpec& spec : table)
        if (spec.kind == KindText) ++n;
    return n;
}

const std::vector<listwindow::ColumnSpec>& IngredientColumns() {
    using listwindow::kNoElement;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<listwindow::ColumnSpec> columns = {
        {"", "", 0, 0, 0, 0},
        {"", "vot", 13, 500, 1, 0},
        {"Ингредиент", "prname", 2, 2000, 0, 0},
        {"Вес-брутто, г", "bruttto", 5, 1000, 2, 1},
        {"Вес-нетто, г", "nettto", 5, 1000, 2, 1},
        {"id1", "p.id", 0, 0, 0, kNoElement},
        {"id", "r.id", 0, 0, 0, kNoElement},
    };
    return columns;
}

const std::vector<listwindow::ColumnSpec>& OutputColumns() {
    static const std::vector<listwindow::ColumnSpec> columns = {
        {"", "", 0, 0, 0, 0},
        {"Тип довольствующихся", "shname", 2, 1000, 0, 0},
        {"Выход блюда, г", "output", 4, 800, 2, 1},
        {"id", "id", 0, 0, 0, 0},
    };
    return columns;
}

QStringList columnCaptions(const std::vector<listwindow::ColumnSpec>& columns) {
    // Blank captions are kept, so an index here matches the column's place in the table and in
    // columnAlignments.
    QStringList captions;
    for (const auto& c : columns) captions << QString::fromUtf8(c.caption);
    return captions;
}

QList<int> columnAlignments(const std::vector<listwindow::ColumnSpec>& columns) {
    QList<int> alignments;
    for (const auto& c : columns) alignments << c.alignment;
    return alignments;
}

}  // namespace cards
