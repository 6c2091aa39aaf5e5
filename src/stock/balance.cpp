#include "stock/balance.h"

#include "database/indexes.h"

#include <QStringList>

namespace stock {

namespace {

// The three values a balance takes, written into the texts below as %D (the day after the
// balance date: dates are ISO text, and a document dated D, with or without a time of day, is
// before the next day), %S (the store, 0 = all) and %X (the expense document left out).
struct Values {
    QString dayAfter, store, excluded;
};

Values boundValues() { return {QStringLiteral("?1"), QStringLiteral("?2"), QStringLiteral("?3")}; }

QString dayAfterText(const QDate& date) { return date.addDays(1).toString(Qt::ISODate); }

Values literalValues(const BalanceQuery& q) {
    return {dao::sqlLiteral(dayAfterText(q.date)), dao::sqlLiteral(q.storeId), dao::sqlLiteral(q.excludedExpenseId)};
}

QString render(QString text, const Values& v) {
    return text.replace(QLatin1String("%D"), v.dayAfter)
        .replace(QLatin1String("%S"), v.store)
        .replace(QLatin1String("%X"), v.excluded);
}

// The batches that count at the date: executed themselves, or of an executed receipt.
QString countedBatchesText(bool knownStoresOnly) {
    // A batch executed itself counts from its own date, 1 January 1990 when it has none.
    const QString batchDate =
        QStringLiteral("CASE WHEN s.status = -1 THEN COALESCE(s.rddate, '1990-01-01') ELSE rc.rdate END");
    QString sql = QStringLiteral(
                      "SELECT s.IDSS AS IDSS, s.id_product AS id_product, s.id AS id, s.id_ed_izmer AS id_ed_izmer, "
                      "s.quantity AS quantity, %1 AS rdate1 FROM storage AS s "
                      "LEFT JOIN receipt AS rc ON rc.id = s.id_receipt "
                      "WHERE (s.status = -1 OR rc.status = -1) AND %1 < %D AND (%S = 0 OR s.IDSS = %S)")
                      .arg(batchDate);
    if (knownStoresOnly) sql += QStringLiteral(" AND s.IDSS IN (SELECT IDSS FROM STORAGES)");
    return sql;
}

// The lines of executed documents up to the date, summed per batch.
const char* const kExpenseText =
    "SELECT e.id_storage AS id_storage, SUM(e.quantity) AS r FROM expense AS e "
    "JOIN expence_docum AS d ON d.id = e.id_expence_docum "
    "WHERE d.status = -1 AND d.ddate < %D AND d.id <> %X GROUP BY e.id_storage";

const char* const kWriteOffText =
    "SELECT w.id_storage AS id_storage, SUM(w.quantity) AS s FROM spisanie_point AS w "
    "JOIN spisanie AS d ON d.id = w.id_spisanie "
    "WHERE d.status = -1 AND d.wdate < %D GROUP BY w.id_storage";

// What executed documents up to the date take from one batch p: %E over their lines l. The lines
// are read through their index on the batch (CROSS JOIN keeps them the outer loop), so that a
// balance asked for a few batches reads only their lines.
const char* const kExpenseOfBatch =
    "(SELECT %E FROM expense AS l CROSS JOIN expence_docum AS d ON d.id = l.id_expence_docum "
    "WHERE l.id_storage = p.id AND d.status = -1 AND d.ddate < %D AND d.id <> %X)";

const char* const kWriteOffOfBatch =
    "(SELECT %E FROM spisanie_point AS l CROSS JOIN spisanie AS d ON d.id = l.id_spisanie "
    "WHERE l.id_storage = p.id AND d.status = -1 AND d.wdate < %D)";

// The quantity the lines take: their sum, only when above 0 (a sum that is missing or not above 0
// takes nothing away).
const char* const kTakenQuantity = "max(coalesce(SUM(l.quantity), 0), 0)";
// The money they take when they take anything: each line's sum rounded to the digits ?4 (money is
// rounded as a document rounds its lines), added up. c is the batch's row of storage.
const char* const kTakenMoney = "CASE WHEN SUM(l.quantity) > 0 THEN coalesce(SUM(round(l.quantity * c.cost, ?4)), 0) ELSE 0 END";

QString taken(const char* ofBatch, const char* what) {
    return QString::fromLatin1(ofBatch).replace(QLatin1String("%E"), QLatin1String(what));
}

// Quantity less what expenses and write-offs take; with money, the batch's own sum less theirs.
QString balanceText(bool knownStoresOnly, bool withMoney = false) {
    const QString money =
        withMoney ? QStringLiteral(", coalesce(round(p.quantity * c.cost, ?4), 0) - %1 - %2 AS money")
                        .arg(taken(kExpenseOfBatch, kTakenMoney), taken(kWriteOffOfBatch, kTakenMoney))
                  : QString();
    return QStringLiteral(
               "SELECT p.id AS id, p.id_product AS id_product, p.IDSS AS IDSS, p.id_ed_izmer AS id_ed_izmer, "
               "p.quantity AS quantity, p.rdate1 AS rdate1, p.quantity - %2 - %3 AS ostatok%4 FROM (%1) AS p%5")
        .arg(countedBatchesText(knownStoresOnly), taken(kExpenseOfBatch, kTakenQuantity),
             taken(kWriteOffOfBatch, kTakenQuantity), money,
             withMoney ? QStringLiteral(" JOIN storage AS c ON c.id = p.id") : QString());
}

double toDouble(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

}  // namespace

QString batchBalanceSql(const BalanceQuery& query) { return render(balanceText(query.knownStoresOnly), boundValues()); }

QString countedBatchesSql(const BalanceQuery& query) {
    // The left-out expense document does not concern the batches themselves; it is named all the
    // same, so that every stock query takes the same three values.
    return render(countedBatchesText(query.knownStoresOnly) + QStringLiteral(" AND %X IS NOT NULL"), boundValues());
}

QVariantList balanceParams(const BalanceQuery& query) {
    return {dayAfterText(query.date), query.storeId, query.excludedExpenseId};
}

QString idList(const std::set<qint64>& ids) {
    QStringList parts;
    parts.reserve(qsizetype(ids.size()));
    for (qint64 id : ids) parts << QString::number(id);
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString batchMoneySql(const BalanceQuery& query) { return render(balanceText(query.knownStoresOnly, true), boundValues()); }

QVariantList moneyParams(const BalanceQuery& query, int digits) { return balanceParams(query) << digits; }

std::vector<BatchBalance> batchBalances(dao::Database& db, const BalanceQuery& query) {
    dao::RecordsetPtr rs = db.openRecordset(
        QStringLiteral("SELECT id, id_product, IDSS, quantity, ostatok FROM (%1) ORDER BY id").arg(batchBalanceSql(query)),
        balanceParams(query));
    std::vector<BatchBalance> out;
    out.reserve(rs->recordCount());
    for (; !rs->eof(); rs->moveNext())
        out.push_back({rs->value(0).toLongLong(), rs->value(1).toLongLong(), rs->value(2).toLongLong(),
                       toDouble(rs->value(3)), toDouble(rs->value(4))});
    return out;
}

QString productGramsSql(const BalanceQuery& query, const QString& productsSql) {
    const QString only = productsSql.isEmpty() ? QString() : QStringLiteral("WHERE b.id_product IN (%1) ").arg(productsSql);
    return QStringLiteral(
               "SELECT b.id_product AS id_product, SUM(b.ostatok * e.koef) AS grams FROM (%1) AS b "
               "JOIN products AS pr ON pr.id = b.id_product JOIN ed_izmer AS e ON e.id = b.id_ed_izmer "
               "%2GROUP BY b.id_product")
        .arg(batchBalanceSql(query), only);
}

void writeBalanceViews(dao::Database& db, const QString& suffix, const BalanceQuery& query) {
    const Values v = literalValues(query);
    const QString store = query.knownStoresOnly ? QStringLiteral("IDSS, ") : QString();
    const QString members[][2] = {
        {QStringLiteral("prihod"), QStringLiteral("SELECT %1id_product, id, quantity FROM (%2)")
                                       .arg(store, render(countedBatchesText(query.knownStoresOnly), v))},
        {QStringLiteral("rashod"), render(QLatin1String(kExpenseText), v)},
        {QStringLiteral("spisano"), render(QLatin1String(kWriteOffText), v)},
        {QStringLiteral("ostatokStor"),
         QStringLiteral("SELECT %1id, ostatok FROM (%2)").arg(store, render(balanceText(query.knownStoresOnly), v))},
    };
    dao::Transaction t(db);
    for (const auto& m : members) db.createQueryDef(m[0] + suffix, m[1]);
    t.commit();
}

void ensureStockIndexes(dao::Database& db) { database::EnsureIndexes(db); }

}  // namespace stock
