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
QString countedBatchesText(bool knownStoresOnly, const QString& productsSql = {}) {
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
    if (!productsSql.isEmpty()) sql += QStringLiteral(" AND s.id_product IN (%1)").arg(productsSql);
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

// A kind of document that takes from batches: its lines l (each naming its batch in id_storage),
// its documents d, and when a document counts at the date.
struct TakingKind {
    const char* lines;
    const char* link;       // the line's column naming its document
    const char* documents;
    const char* date;       // the document's date
    const char* counts;     // the document counts at the date
};

const TakingKind kExpenses{"expense", "id_expence_docum", "expence_docum", "d.ddate",
                           "d.status = -1 AND d.ddate < %D AND d.id <> %X"};
const TakingKind kWriteOffs{"spisanie_point", "id_spisanie", "spisanie", "d.wdate", "d.status = -1 AND d.wdate < %D"};

// What the counted lines of a kind take from one batch, as %Q stands for a line's quantity (Null
// for a line that does not count): the quantity, their sum only when above 0 (a sum that is
// missing or not above 0 takes nothing away); the money, when they take anything, each line's sum
// rounded to the digits ?4 (money is rounded as a document rounds its lines), added up. c is the
// batch's row of storage.
const char* const kTakenQuantity = "max(coalesce(SUM(%Q), 0), 0)";
const char* const kTakenMoney = "CASE WHEN SUM(%Q) > 0 THEN coalesce(SUM(round(%Q * c.cost, ?4)), 0) ELSE 0 END";
// The batch's own money: its quantity times its cost, rounded as its receipt's line is.
const char* const kOwnMoney = "coalesce(round(%B.quantity * c.cost, ?4), 0)";

QString taken(const char* what, const QString& lineQuantity) {
    return QString::fromLatin1(what).replace(QLatin1String("%Q"), lineQuantity);
}

// What the documents of a kind counted at the date take from one batch p, read from its lines
// alone: they are read through their index on the batch (CROSS JOIN keeps them the outer loop),
// so that a balance asked for a few batches reads only their lines.
QString takenFromBatch(const TakingKind& k, const char* what) {
    return QStringLiteral("(SELECT %1 FROM %2 AS l CROSS JOIN %3 AS d ON d.id = l.%4 WHERE l.id_storage = p.id AND %5)")
        .arg(taken(what, QStringLiteral("l.quantity")), QLatin1String(k.lines), QLatin1String(k.documents),
             QLatin1String(k.link), QLatin1String(k.counts));
}

// Quantity less what expenses and write-offs take.
QString balanceText(bool knownStoresOnly) {
    return QStringLiteral(
               "SELECT p.id AS id, p.id_product AS id_product, p.IDSS AS IDSS, p.id_ed_izmer AS id_ed_izmer, "
               "p.quantity AS quantity, p.rdate1 AS rdate1, p.quantity - %2 - %3 AS ostatok FROM (%1) AS p")
        .arg(countedBatchesText(knownStoresOnly), takenFromBatch(kExpenses, kTakenQuantity),
             takenFromBatch(kWriteOffs, kTakenQuantity));
}

// The balance and money of each batch b at the date and at the end of the earlier day ?5 (its day
// after): the quantity less what the kind's lines take, then the money, then both at ?5.
// Lines whose document does not count leave d Null, so that only counted lines are summed.
struct PeriodColumns {
    QString ostatok, money, ostatokStart, moneyStart;
};

PeriodColumns periodTaken(const TakingKind& k) {
    const QString atEnd = QStringLiteral("CASE WHEN d.id IS NOT NULL THEN l.quantity END");
    const QString atStart = QStringLiteral("CASE WHEN %1 < ?5 THEN l.quantity END").arg(QLatin1String(k.date));
    return {taken(kTakenQuantity, atEnd), taken(kTakenMoney, atEnd), taken(kTakenQuantity, atStart),
            taken(kTakenMoney, atStart)};
}

// Every line of the kind of each batch b joined to it, its document when it counts.
QString joinedLines(const TakingKind& k, const char* batch) {
    return QStringLiteral("JOIN storage AS c ON c.id = %1.id LEFT JOIN %2 AS l ON l.id_storage = %1.id "
                          "LEFT JOIN %3 AS d ON d.id = l.%4 AND %5")
        .arg(QLatin1String(batch), QLatin1String(k.lines), QLatin1String(k.documents), QLatin1String(k.link),
             QLatin1String(k.counts));
}

// The balances at the date, and at ?5 when withStart, with their money, in one pass over the
// batches' lines: the expenses' lines summed per batch first, then the write-offs' (one kind at a
// time, so that no line is met twice), each read through its index on the batch.
QString periodMoneyText(bool knownStoresOnly, bool withStart, const QString& productsSql) {
    const PeriodColumns e = periodTaken(kExpenses), w = periodTaken(kWriteOffs);
    const QString own = QString::fromLatin1(kOwnMoney).replace(QLatin1String("%B"), QLatin1String("b"));
    const QString expenseStart = withStart ? QStringLiteral(", %1 AS eq0, %2 AS em0").arg(e.ostatokStart, e.moneyStart) : QString();
    const QString expenses = QStringLiteral("SELECT p.*, %2 AS eq, %3 AS em%4 FROM (%1) AS p %5 GROUP BY p.id")
                                 .arg(countedBatchesText(knownStoresOnly, productsSql), e.ostatok, e.money, expenseStart,
                                      joinedLines(kExpenses, "p"));
    // A batch not counted yet at the start has nothing then.
    const QString nothing = QStringLiteral("0");
    const QString startColumns[] = {
        withStart ? QStringLiteral("CASE WHEN b.rdate1 < ?5 THEN b.quantity - b.eq0 - %1 ELSE 0 END").arg(w.ostatokStart) : nothing,
        withStart ? QStringLiteral("CASE WHEN b.rdate1 < ?5 THEN %1 - b.em0 - %2 ELSE 0 END").arg(own, w.moneyStart) : nothing};
    return QStringLiteral(
               "SELECT b.id AS id, b.id_product AS id_product, b.IDSS AS IDSS, b.id_ed_izmer AS id_ed_izmer, "
               "b.quantity AS quantity, b.rdate1 AS rdate1, b.quantity - b.eq - %2 AS ostatok, %4 - b.em - %3 AS money, "
               "%5 AS ostatokStart, %6 AS moneyStart FROM (%1) AS b %7 GROUP BY b.id")
        .arg(expenses, w.ostatok, w.money, own, startColumns[0], startColumns[1], joinedLines(kWriteOffs, "b"));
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

QString batchMoneySql(const BalanceQuery& query, bool withStart, const QString& productsSql) {
    return render(periodMoneyText(query.knownStoresOnly, withStart, productsSql), boundValues());
}

QVariantList moneyParams(const BalanceQuery& query, int digits, const QDate& start) {
    QVariantList params = balanceParams(query) << digits;
    if (start.isValid()) params << dayAfterText(start);
    return params;
}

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
