/*
 * Seeds a stock database with one small set of units, products, stores, suppliers and documents,
 * whose row ids stay in the fixture's fields for tests to refer to. The steps depend on each
 * other: products need units, batches need a receipt and a store, and expense or write-off lines
 * need batches. Next to the March documents stand a draft receipt, a draft expense and documents
 * of April, there to show that registers leave them out. Any change to a quantity, price or date
 * here moves the hand figures that the tests expect.
 */
#include "storefixture.h"

namespace reporttest {

StoreFixture::StoreFixture(stocktest::StockDb& s) {
    auto exec = [&](const char* sql, const QVariantList& params) { s.db().execute(QString::fromUtf8(sql), params); };
    kg = s.unit(QStringLiteral("кг"), 1000);
    g = s.unit(QStringLiteral("г"), 1);
    pcs = s.unit(QStringLiteral("шт"), 50);
    vegetables = s.insert(QStringLiteral("INSERT INTO product_group (pname) VALUES ('Овощи')"), {});
    eggs = s.insert(QStringLiteral("INSERT INTO product_group (pname) VALUES ('Яйца')"), {});
    carrot = s.product(QStringLiteral("Морковь"), kg);
    potato = s.product(QStringLiteral("Картофель"), kg);
    egg = s.product(QStringLiteral("Яйцо"), pcs);
    exec("UPDATE products SET id_product_group = ?1 WHERE id IN (?2, ?3)", {vegetables, carrot, potato});
    // Of the three products only the egg gets rule_okr = 1; the print test expects its quantities
    // as "#,##0" while the carrot's keep two decimals.
    exec("UPDATE products SET id_product_group = ?1, rule_okr = 1 WHERE id = ?2", {eggs, egg});
    // Codes unlike the ids, so that a form printing the id shows it.
    exec("UPDATE products SET schif = ?1 WHERE id = ?2", {QStringLiteral("1403"), carrot});
    mainStore = s.store(QStringLiteral("Основной"));
    secondStore = s.store(QStringLiteral("Второй"));
    farm = s.insert(QStringLiteral("INSERT INTO supplier (sname) VALUES ('Овощебаза')"), {});
    poultry = s.insert(QStringLiteral("INSERT INTO supplier (sname) VALUES ('Птицефабрика')"), {});

    r1 = s.receipt(feb(20), true, QStringLiteral("П-1"));
    r2 = s.receipt(day(1), true, QStringLiteral("П-2"));
    r3 = s.receipt(day(31), true, QStringLiteral("П-3"));
    const long long r4 = s.receipt(apr(2), true, QStringLiteral("П-4"));
    const long long draftReceipt = s.receipt(day(15), false, QStringLiteral("П-5"));
    exec("UPDATE receipt SET id_supplier = ?1 WHERE id IN (?2, ?3)", {farm, r1, r2});
    exec("UPDATE receipt SET id_supplier = ?1 WHERE id IN (?2, ?3, ?4)", {poultry, r3, r4, draftReceipt});

    m1 = s.batch(carrot, kg, 10, r1, mainStore, day(20), 50);
    m2 = s.batch(carrot, kg, 4, r2, mainStore, day(25), 60);
    // With m2 this makes the carrot's receipts of March: 4 × 60 + 500 × 0.08 = 280 for 4.5 kg.
    m3 = s.batch(carrot, g, 500, r2, secondStore, day(25), 0.08);
    k1 = s.batch(potato, kg, 20, r2, secondStore, apr(30), 30);
    y1 = s.batch(egg, pcs, 30, r3, mainStore, apr(10), 10);
    s.batch(egg, pcs, 10, r4, mainStore, apr(20), 10);
    // Were this draft counted, March would show 130 eggs instead of 30.
    s.batch(egg, pcs, 100, draftReceipt, mainStore, apr(20), 10);

    auto expense = [&](const QDate& d, bool executed, const char* number) {
        const long long id = s.expenseDoc(d, executed);
        exec("UPDATE expence_docum SET \"№docum\" = ?1 WHERE id = ?2", {QString::fromUtf8(number), id});
        return id;
    };
    // Leaves 10 - 2 = 8 kg of m1, at 50 each, as the carrot's opening 400.
    s.expenseLine(expense(feb(25), true, "Р-0"), m1, 2);
    e1 = expense(day(5), true, "Р-1");
    s.expenseLine(e1, m1, 3);
    e2 = expense(day(10), true, "Р-2");
    s.expenseLine(e2, m2, 1);
    s.expenseLine(e2, k1, 5);
    s.expenseLine(expense(day(15), false, "Р-3"), k1, 3);
    s.expenseLine(expense(apr(1), true, "Р-4"), m2, 1);
    w1 = s.writeOffDoc(day(31), true);
    exec("UPDATE spisanie SET \"№docum\" = 'С-1' WHERE id = ?1", {w1});
    // Dated the last day of March, so a period that dropped its end date would miss these 5 kg and
    // close the carrot at 8.5 instead of 3.5.
    s.writeOffLine(w1, m1, 5);

    order = s.insert(QStringLiteral("INSERT INTO orders (odate, \"№docum\", id_supplier, status, status1) VALUES (?1, 'З-1', ?2, -1, 0)"),
                     {day(3).toString(Qt::ISODate), farm});
    exec("INSERT INTO order_point (id_product, id_orders, id_ed_izmer, cost, quantity) VALUES (?1, ?2, ?3, 50, 10)", {carrot, order, kg});
}

}  // namespace reporttest
