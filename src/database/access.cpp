/*
 * Holds the shared database handle and reads single values or counts through it, answering with
 * empty text or 0 while it is closed.
 */
#include "database/access.h"

namespace database {

std::unique_ptr<dao::Database> Db;

QVariant GetFieldValue(const QString& sql, const QString& fieldName, const QVariantList& params) {
    if (!Db) return QString();
    dao::RecordsetPtr rs = Db->openRecordset(sql, params);
    if (rs->eof()) return QString();
    return rs->value(fieldName);
}

qlonglong GetRecordCount(const QString& sql, const QVariantList& params) {
    if (!Db) return 0;
    return Db->openRecordset(sql, params)->recordCount();
}

QString SqlQuote(QString& text, bool cut) {
    if (cut) {
        // For "Ab №5" the sign is at position 4, so "Ab" remains.
        const qsizetype p = text.indexOf(QChar(0x2116)) + 1;  // positions from 1
        if (p >= 2) text = text.left(p - 2);
    }
    // Quotes are doubled in a copy, leaving the caller's text undoubled.
    QString out = text;
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return out;
}

void CloseRecordset(dao::RecordsetPtr& rs) { rs.reset(); }

void CloseDatabase() { Db.reset(); }

}  // namespace database
