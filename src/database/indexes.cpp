#include "database/indexes.h"

#include "platform/dao/schemasql.h"

#include <QHash>
#include <QSet>

namespace database {

namespace {

struct Index {
    const char* table;
    const char* name;
    const char* fields;
};

// Every line table by its owner, and every column a balance, a journal, a requirement, a day
// menu, a recipe or a plan-menu joins or filters on: what keeps them fast over years of data.
const Index kIndexes[] = {
    // A balance reads a batch's lines with their documents and quantities from the index alone.
    {"expense", "id_storage", "+id_storage;+id_expence_docum;+quantity"},
    {"expense", "id_expence_docum", "+id_expence_docum"},
    {"spisanie_point", "id_storage", "+id_storage;+id_spisanie;+quantity"},
    {"spisanie_point", "id_spisanie", "+id_spisanie"},
    {"storage", "id_product", "+id_product"},
    {"storage", "id_receipt", "+id_receipt"},
    {"receipt", "status_rdate", "+status;+rdate"},
    {"expence_docum", "status_ddate", "+status;+ddate"},
    {"spisanie", "status_wdate", "+status;+wdate"},
    {"return_point", "id_storage", "+id_storage"},
    {"return_point", "id_return", "+id_return"},
    {"order_point", "id_orders", "+id_orders"},
    {"MENUTR_POINT", "IDM", "+IDM"},
    {"MENUTR_POINT1", "IDM1", "+IDM1"},
    {"MENUTM", "IDM", "+IDM"},
    {"MENUTM", "ID_day_menu", "+ID_day_menu"},
    {"MENUTM1", "IDM1", "+IDM1"},
    {"MENUTM1", "ID_day_menu", "+ID_day_menu"},
    {"day_menu_point", "id_day_menu", "+id_day_menu"},
    {"quantity_eating", "id_day_menu_point", "+id_day_menu_point"},
    {"recipes", "id_card_recipes", "+id_card_recipes"},
    {"recipes", "id_product", "+id_product"},
    {"output", "id_card_recipe", "+id_card_recipe;+id_type_eating"},
    {"plan_menu", "id_day", "+id_day"},
    {"norms", "id_type_eating", "+id_type_eating"},
    {"NORMS_POINT", "id_norms", "+id_norms"},
    {"vitamin_quantity", "id_product", "+id_product"},
    {"CARD_VITAMIN", "id_card_recipes", "+id_card_recipes"},
    {"AVTZAK_POINT", "IDAvt", "+IDAvt"},
};

int columnCount(const Index& i) { return int(QString::fromLatin1(i.fields).count(QLatin1Char(';'))) + 1; }

}  // namespace

void EnsureIndexes(dao::Database& db) {
    // The file's tables and indexes (with their number of columns) are read once: an open that
    // finds them all adds nothing.
    QSet<QString> tables;
    QHash<QString, int> indexes;
    for (dao::RecordsetPtr rs = db.openRecordset(QStringLiteral(
             "SELECT m.type, lower(m.name), (SELECT count(*) FROM pragma_index_info(m.name)) FROM sqlite_master AS m "
             "WHERE m.type IN ('table', 'index')"));
         !rs->eof(); rs->moveNext()) {
        if (rs->value(0).toString() == QLatin1String("table"))
            tables.insert(rs->value(1).toString());
        else
            indexes.insert(rs->value(1).toString(), rs->value(2).toInt());
    }
    // An index of an older version with fewer columns than now is made again.
    std::vector<const Index*> missing, older;
    for (const Index& i : kIndexes) {
        const QString table = QString::fromLatin1(i.table).toLower();
        if (!tables.contains(table)) continue;
        const auto found = indexes.constFind(table + QLatin1Char('#') + QString::fromLatin1(i.name).toLower());
        if (found == indexes.constEnd()) {
            missing.push_back(&i);
        } else if (*found != columnCount(i)) {
            missing.push_back(&i);
            older.push_back(&i);
        }
    }
    if (missing.empty()) return;
    dao::Transaction t(db);
    for (const Index* i : older)
        db.execute(QStringLiteral("DROP INDEX %1")
                       .arg(dao::quoteName(db.exactTableName(QLatin1String(i->table)) + QLatin1Char('#') + QLatin1String(i->name))));
    for (const Index* i : missing) db.createIndex(db.exactTableName(QLatin1String(i->table)), {QLatin1String(i->name), QLatin1String(i->fields)});
    t.commit();
}

}  // namespace database
