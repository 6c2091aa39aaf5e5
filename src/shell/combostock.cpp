#include "shell/combostock.h"

#include "stock/balance.h"

namespace shell {

namespace {

// A batch of a known warehouse with its unit name, its balance rounded to three decimals and
// its product's name.
constexpr char kSadSql[] =
    "SELECT e.ename AS ename, round(o.ostatok, 3) AS ost, s.id_ed_izmer AS id_ed_izmer, "
    "s.id_product AS id_product, s.id AS id, p.pname AS pname "
    "FROM ostatokStor AS o JOIN storage AS s ON o.id = s.id JOIN ed_izmer AS e ON s.id_ed_izmer = e.id "
    "JOIN products AS p ON p.id = s.id_product";

}  // namespace

QStringList stockComboViewNames() {
    return {QStringLiteral("prihod"), QStringLiteral("rashod"), QStringLiteral("spisano"),
            QStringLiteral("ostatokStor"), QStringLiteral("sad")};
}

void RebuildStockComboViews(dao::Database& db, const QDate& today) {
    stock::BalanceQuery query;
    query.date = today;
    query.knownStoresOnly = true;  // a batch counts here only in a warehouse that exists
    dao::Transaction t(db);
    db.deleteQueryDef(QStringLiteral("sad"));
    stock::writeBalanceViews(db, QString(), query);
    db.createQueryDef(QStringLiteral("sad"), QString::fromUtf8(kSadSql));
    t.commit();
}

}  // namespace shell
