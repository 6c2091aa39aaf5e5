/*
 * Finds batches at or past their sell-by date and writes them off. One SQL listing serves both
 * steps: expiredBatches reads it to decide whether the user is asked, and addExpiredLines embeds
 * it in an INSERT that fills the document. Its text and its values are built separately, in
 * listingSql and listingParams, so the numbered placeholders of one must keep to the order of the
 * other. The listing runs again after the answer, so the lines follow the stock of that moment.
 */
#include "stock/writeoff.h"

#include "platform/ui/messages.h"
#include "stock/balance.h"
#include "stock/documents.h"

namespace stock {

namespace {

// Text as yyyy-MM-dd sorts in date order, which the comparisons in the SQL below rely on.
QString isoDate(const QDate& d) { return d.toString(Qt::ISODate); }

// The balance in every known store today, with the values ?1..?3, and the day after today ?4.
BalanceQuery todaysBalance(const QDate& today) {
    BalanceQuery q{today};
    q.knownStoresOnly = true;
    return q;
}

// The values of the balance query come first and the next day takes the slot kFirstFreeParam;
// callers may only append after it.
QVariantList listingParams(const QDate& today) {
    QVariantList p = balanceParams(todaysBalance(today));
    p << isoDate(today.addDays(1));
    return p;
}

// A batch already standing on a write-off that today's balance does not count yet would go
// below zero once both are executed, so only what such write-offs leave is listed.
QString listingSql(const QDate& today) {
    // The CASE also turns the NULL of a batch without pending write-offs into 0. With a balance of
    // 5 and 2 pending, 3 is listed; with 5 pending, the batch drops out. Comparing with the day
    // after today keeps batches that expire today.
    return QStringLiteral(
               "SELECT b.id AS id, b.id_product AS id_product, p.pname AS pname, b.IDSS AS IDSS, "
               "s.date_realization AS date_realization, "
               "round(b.ostatok - CASE WHEN pw.q > 0 THEN pw.q ELSE 0 END, 3) AS ost "
               "FROM (%1) AS b JOIN storage AS s ON s.id = b.id LEFT JOIN products AS p ON p.id = b.id_product "
               "LEFT JOIN (SELECT w.id_storage AS id_storage, sum(w.quantity) AS q FROM spisanie_point AS w "
               "JOIN spisanie AS d ON d.id = w.id_spisanie "
               "WHERE coalesce(d.status, 0) <> -1 OR d.wdate >= ?%2 GROUP BY w.id_storage) AS pw ON pw.id_storage = b.id "
               "WHERE s.date_realization < ?%2 AND round(b.ostatok - CASE WHEN pw.q > 0 THEN pw.q ELSE 0 END, 3) > 0 "
               "ORDER BY p.pname, b.id")
        .arg(batchBalanceSql(todaysBalance(today)))
        .arg(kFirstFreeParam);
}

}  // namespace

std::vector<ExpiredBatch> expiredBatches(dao::Database& db, const QDate& today) {
    dao::RecordsetPtr rs = db.openRecordset(listingSql(today), listingParams(today));
    std::vector<ExpiredBatch> out;
    for (; !rs->eof(); rs->moveNext())
        out.push_back({rs->value(0).toLongLong(), rs->value(1).toLongLong(), rs->value(2).toString(),
                       rs->value(3).toLongLong(), dao::toDate(rs->value(4)), rs->value(5).toDouble()});
    return out;
}

bool expiredStockDue(const std::vector<ExpiredBatch>& listing, const QDate& today) {
    for (const ExpiredBatch& b : listing)
        if (b.sellBy.isValid() && b.sellBy < today) return true;
    return false;
}

// Opens no transaction itself, so the caller decides whether the lines stand or fall with their
// document.
int addExpiredLines(dao::Database& db, long long writeOffId, const QDate& today) {
    QVariantList params = listingParams(today);
    // These two values take the next free slots in this order, matching id and why below.
    params << writeOffId << kExpiredReason;
    const int id = kFirstFreeParam + 1, why = kFirstFreeParam + 2;
    return db.execute(QStringLiteral("INSERT INTO spisanie_point (id_spisanie, id_storage, quantity, why) "
                                     "SELECT ?%1, id, ost, ?%2 FROM (%3)")
                          .arg(id)
                          .arg(why)
                          .arg(listingSql(today)),
                      params);
}

std::optional<long long> WriteOffExpiredBatches(dao::Database& db, const QDate& today,
                                                const std::function<QString()>& nextNumber, int roundDigits) {
    // A batch expiring only today does not bring up the question, though it is written off along
    // with older ones.
    if (!expiredStockDue(expiredBatches(db, today), today)) return std::nullopt;
    const int answer = ui::msgBox(
        QStringLiteral("На складе имеются продукты, у которых вышел срок годности. Необходимо утвердить документ "
                       "списания! \"Да\" - выполнить, \"Нет\" - не выполнять списание."),
        ui::YesNo | ui::Question);
    if (answer != ui::Yes) return std::nullopt;

    {
        // Without lines the block ends before commit, so the new header is dropped and the
        // transaction is over before the message box opens.
        dao::Transaction t(db);
        // The total starts at 0 because it can be computed only once the lines exist; DocumentSum
        // then works it out before the commit.
        db.execute(QStringLiteral("INSERT INTO spisanie (wdate, sum, \"№docum\", status) VALUES (?1, 0, ?2, -1)"),
                   {isoDate(today), nextNumber ? nextNumber() : QString()});
        const long long id = db.lastInsertId();
        // An executed write-off without lines would be an empty document reported as done.
        if (addExpiredLines(db, id, today) > 0) {
            DocumentSum(db, kWriteOffKind, id, roundDigits);
            t.commit();
            return id;
        }
    }
    // The stock went after the question: the user who answered Yes learns that nothing was written.
    ui::msgBox(QString::fromUtf8(kNothingToWriteOffText), ui::OkOnly | ui::Exclamation);
    return std::nullopt;
}

}  // namespace stock
