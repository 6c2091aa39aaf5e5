// The field type conversions: eight fields brought to their current type, added when
// missing and rebuilt through a temporary column when they have an older type.
#include "database/upgrade.h"
#include "database/upgradesupport.h"

#include "platform/dao/schemasql.h"
#include "platform/ui/messages.h"

namespace database {

std::function<void(int)> ConversionStepHook;

namespace {

using namespace dao;

struct Conversion {
    int pass;  // 1: rebuilt while its type differs; 2: rebuilt while its size differs
    const char* table;
    const char* field;
    int type;
};

// In this order: the first pass, then the second.
const Conversion kConversions[] = {
    {1, "DAY_MENU", "SUM", dbDouble},      {1, "RECEIPT", "SUM", dbDouble}, {1, "EXPENCE_DOCUM", "SUM", dbDouble},
    {1, "SPISANIE", "SUM", dbDouble},      {1, "ORDERS", "SUM", dbDouble},  {1, "MENUTR", "STOIM", dbDouble},
    {2, "CARD_RECIPES", "ORGOC", dbMemo},  {2, "PRODUCTS", "PNAME", dbMemo},
};

// A rebuild that cannot be finished ends the open; its transaction has put the table back.
struct RebuildFailed {
    DaoError error;
};

void step(int n) {
    if (ConversionStepHook) ConversionStepHook(n);
}

// The copy passes every value through its text form without outer blanks.
QVariant trimmedTextForm(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    if (v.typeId() == QMetaType::QString) return v.toString().trimmed();
    return v;  // a number keeps its decimal value; converting it for a text field gives its text
}

QVariant trimmedForField(const FieldDef& target, const QVariant& v) {
    const QVariant text = trimmedTextForm(v);
    if (text.isNull() || (target.type != dbMemo && target.type != dbText)) return text;
    try {
        return convertForField(target, text).toString().trimmed();
    } catch (const DaoError&) {
        return text;
    }
}

// Steps 5.1 to 5.7, in one transaction: a failure anywhere leaves the old column and its data.
void rebuild(Database& db, const QString& table, const FieldDef& field) {
    const QString temp = field.name + QLatin1Char('2');
    const FieldDef tempField = makeField(temp, field.type, field.size);
    try {
        Transaction t(db);
        try {  // 5.1: a temporary column left over from an earlier run goes
            const TableDef def = db.tableDef(table);
            const int k = def.fieldIndex(temp);
            if (k >= 0) db.dropField(table, def.fields[k].name);
        } catch (const DaoError&) {
        }
        step(1);
        const TableDef def = db.tableDef(table);
        const QString old = def.fields[def.fieldIndex(field.name)].name;
        db.addField(table, tempField);  // 5.2
        step(2);
        upgrade::copyColumn(db, table, old, tempField, [&](const QVariant& v) { return trimmedForField(tempField, v); });  // 5.3
        step(3);
        db.dropField(table, old);  // 5.4
        step(4);
        db.addField(table, field);  // 5.5
        step(5);
        upgrade::copyColumn(db, table, temp, field, [&](const QVariant& v) { return trimmedForField(field, v); });  // 5.6
        step(6);
        db.dropField(table, temp);  // 5.7
        step(7);
        t.commit();
    } catch (const DaoError& e) {
        throw RebuildFailed{e};
    }
}

void convert(Database& db, const Conversion& c) {
    const QString tableName = QString::fromLatin1(c.table);
    const FieldDef field = makeField(QString::fromLatin1(c.field), c.type, 0);
    const QString table = upgrade::findTable(db, tableName);
    if (table.isEmpty()) upgrade::failMissingTable(tableName);
    int k = -1;
    TableDef def;
    try {
        def = db.tableDef(table);
        k = def.fieldIndex(field.name);
    } catch (const DaoError&) {
        k = -1;  // errors while searching count as not found
    }
    if (k < 0) {
        try {
            db.addField(table, field);
        } catch (const DaoError& e) {
            upgrade::failStructureUpdate(tableName, &e);
        }
        return;
    }
    const FieldDef& present = def.fields[k];
    const bool differs = c.pass == 1 ? present.type != field.type : present.size != field.size;
    if (!differs) return;
    try {
        rebuild(db, table, field);
    } catch (const RebuildFailed& f) {
        upgrade::showOpenMessage(QStringLiteral("Не удалось изменить размер текстового поля в таблице ") + tableName +
                                     QStringLiteral(". Ошибка: ") + QString::number(f.error.number()) + QLatin1Char(' ') +
                                     f.error.description() +
                                     QStringLiteral(" Закройте другие программы, использующие базу данных и отройте программу в "
                                                    "монопольном режиме."),
                                 ui::OkOnly);
        throw upgrade::Failed{};
    }
}

}  // namespace

void ConvertDefinition(TableDef& def) {
    for (const Conversion& c : kConversions) {
        if (def.name.compare(QLatin1String(c.table), Qt::CaseInsensitive) != 0) continue;
        const FieldDef field = makeField(QString::fromLatin1(c.field), c.type, 0);
        const int k = def.fieldIndex(field.name);
        if (k >= 0) {
            const FieldDef& present = def.fields[k];
            if (c.pass == 1 ? present.type == field.type : present.size == field.size) continue;
            def.fields.erase(def.fields.begin() + k);  // the rebuild puts the field last
        }
        def.fields.push_back(field);
    }
}

bool RunFieldConversions(Database& db) {
    try {
        for (const Conversion& c : kConversions) convert(db, c);
    } catch (const upgrade::Failed&) {
        return false;
    }
    return true;
}

}  // namespace database
