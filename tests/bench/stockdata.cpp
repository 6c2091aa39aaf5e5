#include "stockdata.h"

#include "stock/balance.h"
#include "support/testsupport.h"

#include <QRandomGenerator>

#include <memory>

namespace benchdata {

namespace {

constexpr int kProducts = 2000, kBatches = 20000, kExpenseLines = 200000, kWriteOffLines = 20000;
constexpr int kReceipts = 2000, kExpenseDocs = 1460, kWriteOffDocs = 200, kStores = 3;

QString dayText(int offset) { return kStart.addDays(offset).toString(Qt::ISODate); }

// Rows are written through prepared bound statements, inside one transaction.
void fill(dao::Database& db) {
    QRandomGenerator rnd(17);
    dao::Transaction t(db);
    db.execute(QStringLiteral("INSERT INTO ed_izmer (ename, koef) VALUES ('кг', 1000)"));
    const long long kg = db.lastInsertId();
    for (int i = 0; i < kStores; ++i) db.execute(QStringLiteral("INSERT INTO STORAGES (name) VALUES (?1)"), {QString::number(i)});
    // One group holds every product, first in the groups' order, so that the products list shows all.
    db.execute(QStringLiteral("INSERT INTO product_group (pname) VALUES ('0 Все продукты')"));
    const long long group = db.lastInsertId();
    for (int i = 0; i < kProducts; ++i)
        db.execute(QStringLiteral("INSERT INTO products (pname, id_ed_izmer, id_product_group) VALUES (?1, ?2, ?3)"),
                   {QString::number(i), kg, group});
    for (int i = 0; i < kReceipts; ++i)
        db.execute(QStringLiteral("INSERT INTO receipt (rdate, status) VALUES (?1, ?2)"),
                   {dayText(i * 1460 / kReceipts), i % 10 == 0 ? 0 : -1});
    for (int i = 0; i < kBatches; ++i)
        db.execute(QStringLiteral("INSERT INTO storage (id_product, id_ed_izmer, quantity, id_receipt, IDSS, "
                                  "date_realization, cost, status) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 100, 0)"),
                   {int(rnd.bounded(kProducts)) + 1, kg, 10.0, i * kReceipts / kBatches + 1, int(rnd.bounded(kStores)) + 1,
                    dayText(i * 1460 / kBatches + 30)});
    for (int i = 0; i < kExpenseDocs; ++i)
        db.execute(QStringLiteral("INSERT INTO expence_docum (ddate, status) VALUES (?1, ?2)"),
                   {dayText(i), i % 7 == 0 ? 0 : -1});
    for (int i = 0; i < kExpenseLines; ++i)
        db.execute(QStringLiteral("INSERT INTO expense (id_expence_docum, id_storage, quantity) VALUES (?1, ?2, 0.1)"),
                   {i * kExpenseDocs / kExpenseLines + 1, int(rnd.bounded(kBatches)) + 1});
    for (int i = 0; i < kWriteOffDocs; ++i)
        db.execute(QStringLiteral("INSERT INTO spisanie (wdate, status) VALUES (?1, -1)"), {dayText(i * 7)});
    for (int i = 0; i < kWriteOffLines; ++i)
        db.execute(QStringLiteral("INSERT INTO spisanie_point (id_spisanie, id_storage, quantity) VALUES (?1, ?2, 0.2)"),
                   {i * kWriteOffDocs / kWriteOffLines + 1, int(rnd.bounded(kBatches)) + 1});
    t.commit();
    stock::ensureStockIndexes(db);
}

}  // namespace

dao::Database& generated() {
    static std::unique_ptr<test::FreshDatabase> fresh = [] {
        auto f = std::make_unique<test::FreshDatabase>();
        fill(f->db());
        return f;
    }();
    return fresh->db();
}

}  // namespace benchdata
