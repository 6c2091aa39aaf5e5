#include "database/indexes.h"

namespace database {

namespace {

struct Index {
    const char* table;
    const char* name;
    const char* fields;
};

// A batch's lines, a document's lines, the batches of a product and of a receipt, and the
// executed documents by date: what every balance and journal asks for.
const Index kIndexes[] = {
    {"expense", "id_storage", "+id_storage"},
    {"expense", "id_expence_docum", "+id_expence_docum"},
    {"spisanie_point", "id_storage", "+id_storage"},
    {"spisanie_point", "id_spisanie", "+id_spisanie"},
    {"storage", "id_product", "+id_product"},
    {"storage", "id_receipt", "+id_receipt"},
    {"receipt", "status_rdate", "+status;+rdate"},
    {"expence_docum", "status_ddate", "+status;+ddate"},
    {"spisanie", "status_wdate", "+status;+wdate"},
};

}  // namespace

void EnsureIndexes(dao::Database& db) {
    dao::Transaction t(db);
    for (const Index& i : kIndexes) {
        const QString table = db.exactTableName(QLatin1String(i.table));
        if (table.isEmpty() || db.hasIndex(table, QLatin1String(i.name))) continue;
        db.createIndex(table, {QLatin1String(i.name), QLatin1String(i.fields)});
    }
    t.commit();
}

}  // namespace database
