/*
 * Fills a fresh database with the smallest rows the stock tests need, through plain SQL and not
 * through the stock code under test. The constructor first completes the tables, then each helper
 * passes through insert() and returns the new row's id, which later helpers take as a link. Units
 * therefore come before products, receipts and stores before batches, and batches before document
 * lines. HandFixture follows that order to build one known stock.
 */
#include "stockfixture.h"

namespace stocktest {

namespace {

// Fields that upgrade steps add to the base tables; a file made before those steps run lacks
// them, so the fixture adds whatever is still missing.
void addMissingFields(dao::Database& db) {
    struct Extra {
        const char* table;
        dao::FieldDef field;
    };
    const Extra extras[] = {
        {"storage", dao::makeField(QStringLiteral("IDSS"), dao::dbLong)},
        {"storage", dao::makeField(QStringLiteral("rddate"), dao::dbDate)},
        {"products", dao::makeField(QStringLiteral("pname"), dao::dbMemo)},
        {"products", dao::makeField(QStringLiteral("rule_okr"), dao::dbLong)},
        {"receipt", dao::makeField(QStringLiteral("sum"), dao::dbDouble)},
        {"expence_docum", dao::makeField(QStringLiteral("sum"), dao::dbDouble)},
        {"spisanie", dao::makeField(QStringLiteral("sum"), dao::dbDouble)},
        {"orders", dao::makeField(QStringLiteral("sum"), dao::dbDouble)},
        {"day_menu", dao::makeField(QStringLiteral("sum"), dao::dbDouble)},
        {"day_menu", dao::makeField(QStringLiteral("nom"), dao::dbText, 10)},
        {"day_menu", dao::makeField(QStringLiteral("filtr"), dao::dbLong)},
        {"order_point", dao::makeField(QStringLiteral("quantity"), dao::dbSingle)},
    };
    // A negative index means the field is absent. Testing first lets the same list serve a table
    // that already has some of these fields.
    for (const Extra& e : extras)
        if (db.tableDef(QLatin1String(e.table)).fieldIndex(e.field.name) < 0) db.addField(QLatin1String(e.table), e.field);
}

// An invalid QDate, such as the default ownDate, becomes Null; a valid one becomes text like
// 2024-03-01, the form the tests also write in their own SQL.
QVariant dateOrNull(const QDate& d) { return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant(); }

}  // namespace

// The member fresh_ is constructed before this body runs, so db() is ready to use.
StockDb::StockDb() { addMissingFields(db()); }

// The id must be read straight after the insert, since another insert on this connection would
// replace it.
long long StockDb::insert(const QString& sql, const QVariantList& params) {
    db().execute(sql, params);
    return db().lastInsertId();
}

// A Null result comes back as 0, so a test that must tell them apart has to read the QVariant
// itself.
double StockDb::numberOf(const QString& sql, const QVariantList& params) { return db().scalar(sql, params).toDouble(); }

long long StockDb::unit(const QString& name, double koef) {
    return insert(QStringLiteral("INSERT INTO ed_izmer (ename, koef) VALUES (?1, ?2)"), {name, koef});
}

// With the default zeros the product has no storage time. The rule_okr value is the same for each
// product made here.
long long StockDb::product(const QString& name, long long unitId, int timeStorage, int timePeriod) {
    return insert(QStringLiteral("INSERT INTO products (pname, id_ed_izmer, time_storage, time_period, rule_okr) "
                                 "VALUES (?1, ?2, ?3, ?4, 3)"),
                  {name, unitId, timeStorage, timePeriod});
}

long long StockDb::store(const QString& name) {
    return insert(QStringLiteral("INSERT INTO STORAGES (name) VALUES (?1)"), {name});
}

// Executed is stored as -1 and draft as 0, the same coding document() uses.
long long StockDb::receipt(const QDate& date, bool executed, const QString& number) {
    return insert(QStringLiteral("INSERT INTO receipt (\"№docum\", rdate, status) VALUES (?1, ?2, ?3)"),
                  {number, dateOrNull(date), executed ? -1 : 0});
}

long long StockDb::batch(long long productId, long long unitId, double quantity, long long receiptId, long long storeId,
                         const QDate& sellBy, double cost, const QDate& ownDate) {
    return insert(QStringLiteral("INSERT INTO storage (id_product, id_ed_izmer, quantity, id_receipt, IDSS, "
                                 "date_realization, cost, status, rddate) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"),
                  {productId, unitId, quantity, receiptId, storeId, dateOrNull(sellBy), cost, receiptId == 0 ? -1 : 0,
                   dateOrNull(ownDate)});
}

// Only table and field names are pasted in; the ?1 and ?2 marks are left for binding. The sum is
// not written, so a total appears only once something computes it.
long long StockDb::document(const char* table, const char* dateField, const QDate& date, bool executed) {
    return insert(QStringLiteral("INSERT INTO %1 (%2, status) VALUES (?1, ?2)").arg(QLatin1String(table), QLatin1String(dateField)),
                  {dateOrNull(date), executed ? -1 : 0});
}

// The line stores no price, only the batch it draws on and the quantity, which counts in that
// batch's unit.
long long StockDb::line(const char* table, const char* linkField, long long docId, long long batchId, double quantity) {
    return insert(QStringLiteral("INSERT INTO %1 (%2, id_storage, quantity) VALUES (?1, ?2, ?3)")
                      .arg(QLatin1String(table), QLatin1String(linkField)),
                  {docId, batchId, quantity});
}

long long StockDb::expenseDoc(const QDate& date, bool executed) { return document("expence_docum", "ddate", date, executed); }

long long StockDb::expenseLine(long long docId, long long batchId, double quantity) {
    return line("expense", "id_expence_docum", docId, batchId, quantity);
}

long long StockDb::writeOffDoc(const QDate& date, bool executed) { return document("spisanie", "wdate", date, executed); }

long long StockDb::writeOffLine(long long docId, long long batchId, double quantity) {
    return line("spisanie_point", "id_spisanie", docId, batchId, quantity);
}

HandFixture::HandFixture(StockDb& s) {
    kg = s.unit(QStringLiteral("кг"), 1000);
    g = s.unit(QStringLiteral("г"), 1);
    productA = s.product(QStringLiteral("Продукт А"), kg);
    store1 = s.store(QStringLiteral("Склад 1"));
    store2 = s.store(QStringLiteral("Склад 2"));
    b1 = s.batch(productA, kg, 2, s.receipt(day(1), true), store1, day(10), 120);
    b2 = s.batch(productA, kg, 1, s.receipt(day(5), true), store1, day(8), 150);
    // With 7 kg, this batch would show up plainly in a balance that wrongly counted a receipt not
    // executed.
    b3 = s.batch(productA, kg, 7, s.receipt(day(2), false), store1, day(30), 100);
    b4 = s.batch(productA, g, 500, 0, store2, day(20), 0.2);
    executedExpense = s.expenseDoc(day(6), true);
    s.expenseLine(executedExpense, b1, 0.5);
    draftExpense = s.expenseDoc(day(6), false);
    // The draft takes all of B2, so counting it by mistake would lower the balance from 2.8 to
    // 1.8.
    s.expenseLine(draftExpense, b2, 1);
    writeOff = s.writeOffDoc(day(9), true);
    s.writeOffLine(writeOff, b2, 0.2);
}

}  // namespace stocktest
