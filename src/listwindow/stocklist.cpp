#include "listwindow/stocklist.h"

#include "stock/balance.h"

namespace listwindow {

RecordSource StockBalanceSource(dao::Database& db, std::optional<long long> warehouse, const QDate& date) {
    if (!warehouse) return {QStringLiteral("SELECT * FROM storage AS s WHERE id = 0"), {}};
    stock::BalanceQuery query;
    query.date = date;
    query.storeId = *warehouse;
    // The saved queries are for other readers; the list itself reads the rule with bound values.
    stock::writeBalanceViews(db, QLatin1String(kStockListViewSuffix), query);
    // Units are not converted: batches of one product in two units give two rows.
    const QString sql = QStringLiteral(
                            "SELECT s.ename AS ename, s.ost AS ost, s.id_ed_izmer AS \"s.id_ed_izmer\", "
                            "s.id_product AS id_product, p.* FROM (SELECT e.ename AS ename, round(sum(b.ostatok), 3) AS ost, "
                            "b.id_ed_izmer AS id_ed_izmer, b.id_product AS id_product FROM (%1) AS b "
                            "JOIN ed_izmer AS e ON e.id = b.id_ed_izmer "
                            "GROUP BY e.id, b.id_product, e.ename, b.id_ed_izmer) AS s "
                            "JOIN products AS p ON p.id = s.id_product")
                            .arg(stock::batchBalanceSql(query));
    return {sql, stock::balanceParams(query)};
}

}  // namespace listwindow
