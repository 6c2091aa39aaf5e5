#include "shell/stockcopy.h"

#include "database/access.h"

namespace shell {

namespace {

// A field of the new row and the source column it takes.
struct Copied {
    const char* target;
    const char* source;
};
const Copied kCopied[] = {
    {"id_product", "id_product"}, {"quantity", "ost"},     {"date_realization", "date_realization"},
    {"id_receipt", "id_receipt"}, {"cost", "cost"},        {"id_ed_izmer", "ed_izmer.id"},
    {"NDS", "NDS"},               {"idss", "idss"},        {"rddate", "rdate22"},
};

// Sets one field; a column the source lacks, or a value the field cannot take, leaves the
// field at its default.
void copyField(dao::Recordset& target, const dao::Recordset& source, const Copied& c, bool keepReceipt) {
    const QString from = QString::fromLatin1(c.source);
    const QString to = QString::fromLatin1(c.target);
    if (to == QLatin1String("id_receipt") && !keepReceipt) {
        target.setValue(to, QVariant());
        return;
    }
    if (!source.hasField(from)) return;
    try {
        target.setValue(to, source.value(from));
    } catch (const dao::DaoError&) {
    }
}

}  // namespace

void CopyStockToStorage1(const QString& sourceSql, bool keepReceipt) {
    if (!database::Db) return;
    dao::Database& db = *database::Db;
    try {
        dao::RecordsetPtr source = db.openRecordset(sourceSql);
        if (!db.hasTable(QStringLiteral("storage1"))) return;
        dao::RecordsetPtr target = db.openRecordset(QStringLiteral("SELECT * FROM storage1 WHERE 0 = 1"));
        dao::Transaction transaction(db);
        for (; !source->eof(); source->moveNext()) {
            try {
                target->addNew();
                for (const Copied& c : kCopied) copyField(*target, *source, c, keepReceipt);
                target->setValue(QStringLiteral("status"), -1);
                target->update();
            } catch (const dao::DaoError&) {
                // A row that cannot be saved is left out; the next one is copied.
                if (target->editing()) target->cancelUpdate();
            }
        }
        transaction.commit();
    } catch (const dao::DaoError&) {
        // No source, or no target to write into: nothing is written.
    }
}

}  // namespace shell
