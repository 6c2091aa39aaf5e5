/*
 * Writes a document's total into its head row, inserts draft expense heads and works out sell-by
 * dates. For a total, the kind code picks a row of kKinds, its table names shape the summing
 * query, and a second statement stores the result. The two date functions share the unit codes 1
 * to 5 but not their fallback: ExpiryDate reads the product itself and returns the start date,
 * while SellByDate takes values already read and returns nothing.
 */
#include "stock/documents.h"

namespace stock {

namespace {

// Where the lines of each kind of document live and where their price comes from.
struct DocumentKind {
    int kind;
    const char* headTable;
    const char* lineTable;
    bool batchPrice;  // the line's price is its batch's cost, not its own
};

const DocumentKind kKinds[] = {
    {kExpenseKind, "expence_docum", "expense", true},
    {kReceiptKind, "receipt", "storage", false},
    {kWriteOffKind, "spisanie", "spisanie_point", true},
    {kOrderKind, "orders", "order_point", false},
};

const DocumentKind* findKind(int kind) {
    for (const DocumentKind& k : kKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

// Each line's amount is rounded (the engine's round sends halves to even) before the lines add up.
QString totalSql(const DocumentKind& k) {
    // The key column is built from the head table's name, u.id_receipt for a receipt, so a row
    // added to kKinds needs a line table that follows this pattern.
    const QString link = QStringLiteral("u.id_") + QLatin1String(k.headTable);
    // The inner join leaves out a line whose batch row is gone.
    return k.batchPrice ? QStringLiteral("SELECT sum(round(s.cost * u.quantity, ?2)) FROM %1 AS u JOIN storage AS s "
                                         "ON s.id = u.id_storage WHERE %2 = ?1")
                              .arg(QLatin1String(k.lineTable), link)
                        : QStringLiteral("SELECT sum(round(u.cost * u.quantity, ?2)) FROM %1 AS u WHERE %2 = ?1")
                              .arg(QLatin1String(k.lineTable), link);
}

}  // namespace

void DocumentSum(dao::Database& db, int kind, long long documentId, int roundDigits) {
    const DocumentKind* k = findKind(kind);
    if (!k) return;
    const QVariant total = db.scalar(totalSql(*k), {documentId, roundDigits});
    // Adding rounded amounts as doubles can leave a binary tail, as 0.1 + 0.2 gives
    // 0.30000000000000004, so the sum is rounded once more; a Null sum stays Null.
    const QVariant rounded = total.isNull() ? QVariant() : QVariant(dao::roundHalfEven(total.toDouble(), roundDigits));
    db.execute(QStringLiteral("UPDATE %1 SET sum = ?1 WHERE id = ?2").arg(QLatin1String(k->headTable)),
               {rounded, documentId});
}

long long createExpenseHeader(dao::Database& db, const QDate& date, const QString& number) {
    // One row inserted, without reading the journal it joins.
    db.execute(QStringLiteral("INSERT INTO expence_docum (\"№docum\", ddate, status, sum) VALUES (?1, ?2, 0, 0)"),
               {number, date.isValid() ? QVariant(date) : QVariant()});
    return db.lastInsertId();
}

bool isStoragePeriod(const QString& text) {
    bool whole = false;
    const int code = text.trimmed().toInt(&whole);
    return whole && code >= int(StoragePeriod::Hours) && code <= int(StoragePeriod::Years);
}

QDateTime ExpiryDate(dao::Database& db, long long productId, const QDateTime& startDate) {
    dao::RecordsetPtr rs = db.openRecordset(
        QStringLiteral("SELECT time_storage, time_period FROM products WHERE id = ?1"), {productId});
    if (rs->eof() || rs->value(0).isNull()) return startDate;
    const int n = rs->value(0).toInt();
    switch (rs->value(1).toInt()) {
    // Widened before multiplying, since an int product would overflow from 596524 hours on.
    case 1: return startDate.addSecs(qint64(n) * 3600);
    case 2: return startDate.addDays(n);
    case 3: return startDate.addDays(qint64(n) * 7);
    case 4: return startDate.addMonths(n);
    case 5: return startDate.addYears(n);
    default: return startDate;
    }
}

std::optional<QDate> SellByDate(const QVariant& timeStorage, const QVariant& timePeriod, const QDate& received) {
    if (timeStorage.isNull() || !timeStorage.isValid()) return std::nullopt;
    const long long n = timeStorage.toLongLong();
    switch (timePeriod.toInt()) {
    // 36 hours are 1.5 days and give 2, but 12 hours are 0.5 and give 0, the day of receipt
    // itself.
    case 1: return received.addDays(qint64(dao::roundHalfEven(double(n) / 24)));
    case 2: return received.addDays(n);
    case 3: return received.addDays(n * 7);
    case 4: return received.addMonths(int(n));
    case 5: return received.addYears(int(n));
    default: return std::nullopt;
    }
}

}  // namespace stock
