// The store registers' figures: batches with their balances by the one balance rule, their
// movements over a period, and what the registers sum from them.

#include "reports/storedata.h"

#include "calc/common.h"
#include "shell/startupsettings.h"
#include "stock/balance.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace reports {

namespace {

QDate dateOf(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

QString textOf(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

QString iso(const QDate& d) { return d.toString(Qt::ISODate); }

// Money to the program's decimals, as a document's stored sum is rounded.
double money(double v) { return dao::roundHalfEven(v, shell::settings().RoundDigits); }

// The products and units the registers name, read once.
struct Catalogue {
    std::unordered_map<long long, ProductInfo> products;
    std::unordered_map<long long, int> rank;             // the order of group name, then product name
    std::unordered_map<long long, long long> unitOf;     // product → its unit
    std::unordered_map<long long, std::optional<double>> koef;  // unit → grams per unit

    explicit Catalogue(dao::Database& db) {
        dao::RecordsetPtr units = db.openRecordset(QStringLiteral("SELECT id, koef FROM ed_izmer"));
        for (; !units->eof(); units->moveNext()) koef[units->value(0).toLongLong()] = calc::optNum(units->value(1));
        dao::RecordsetPtr rs = db.openRecordset(QStringLiteral(
            "SELECT p.id, p.pname, p.id_product_group, g.pname, p.id_ed_izmer, e.ename, p.rule_okr, p.schif FROM products AS p "
            "LEFT JOIN product_group AS g ON g.id = p.id_product_group LEFT JOIN ed_izmer AS e ON e.id = p.id_ed_izmer "
            "ORDER BY g.pname, p.pname, p.id"));
        for (int n = 0; !rs->eof(); rs->moveNext(), ++n) {
            ProductInfo p;
            p.id = rs->value(0).toLongLong();
            p.name = textOf(rs->value(1));
            p.groupId = rs->value(2).toLongLong();
            p.group = textOf(rs->value(3));
            p.unit = textOf(rs->value(5));
            p.decimals = calc::roundingDecimals(rs->value(6));
            p.code = textOf(rs->value(7));
            unitOf[p.id] = rs->value(4).toLongLong();
            rank[p.id] = n;
            products[p.id] = std::move(p);
        }
    }

    bool wanted(long long productId, const StoreQuery& q) const {
        const auto it = products.find(productId);
        if (it == products.end()) return false;
        if (q.groupId != 0 && it->second.groupId != q.groupId) return false;
        return q.productIds.empty() || q.productIds.count(productId) > 0;
    }

    // What one unit of the batch is in the product's unit.
    double factor(long long productId, long long batchUnit) const {
        const long long productUnit = unitOf.at(productId);
        if (batchUnit == productUnit) return 1.0;
        const QString& name = products.at(productId).name;
        auto grams = [&](long long unit) {
            const auto it = koef.find(unit);
            return calc::gramsPerUnit(it == koef.end() ? std::nullopt : it->second, name);
        };
        return grams(batchUnit) / grams(productUnit);
    }

    int rankOf(long long productId) const { return rank.at(productId); }
};

// A counted batch at the end of the period, with its balance at both ends: its quantity and its
// money, which is what its documents' lines add up to (its receipt's line less the lines taken
// from it, each rounded to money), so that the money of a balance is what the documents say.
struct Batch {
    long long id = 0, productId = 0, receiptId = 0;
    QDate counted;              // the date it counts from
    double quantity = 0;        // in its own unit
    double opening = 0, closing = 0;
    double openingMoney = 0, closingMoney = 0;
    double factor = 1;          // its unit in the product's unit
    double cost = 0;            // per unit of the batch
    QDate sellBy;
    QString number, supplier, store;
    bool executedItself = false;

    // What a document's line of the batch adds to its document: the sum rounded to money.
    Amount line(double batchQuantity) const { return {batchQuantity * factor, money(batchQuantity * cost)}; }
    Amount atStart() const { return {opening * factor, openingMoney}; }
    Amount atEnd() const { return {closing * factor, closingMoney}; }
    double price() const { return factor != 0 ? cost / factor : 0; }
};

// The products a register asks for, as a SELECT of their ids whose values are appended to params
// (numbered after those already there); empty when it asks for every product.
QString wantedProductsSql(const StoreQuery& q, QVariantList& params) {
    QStringList conditions;
    if (q.groupId != 0) {
        conditions << QStringLiteral("id_product_group = ?%1").arg(params.size() + 1);
        params << q.groupId;
    }
    if (!q.productIds.empty()) {
        conditions << QStringLiteral("id IN (SELECT value FROM json_each(?%1))").arg(params.size() + 1);
        params << stock::idList(q.productIds);
    }
    if (conditions.isEmpty()) return {};
    return QStringLiteral("SELECT id FROM products WHERE ") + conditions.join(QStringLiteral(" AND "));
}

// The batches counted at the end of query.to, of the wanted products, with their balances at
// both ends of the period (the opening only when from is given), read in one pass over their lines
// (those of the group or products asked for alone).
std::vector<Batch> readBatches(dao::Database& db, const StoreQuery& q, const Catalogue& cat) {
    stock::BalanceQuery atEnd;
    atEnd.date = q.to;
    atEnd.storeId = q.storeId;
    const QDate opening = q.from.isValid() ? q.from.addDays(-1) : QDate();
    QVariantList params = stock::moneyParams(atEnd, shell::settings().RoundDigits, opening);
    const QString products = wantedProductsSql(q, params);
    dao::RecordsetPtr rs = db.openRecordset(
        QStringLiteral("SELECT b.id, b.id_product, b.id_ed_izmer, b.rdate1, b.quantity, b.ostatok, s.cost, "
                       "s.date_realization, s.id_receipt, rc.\"№docum\", sp.sname, st.name, s.status, b.money, "
                       "b.ostatokStart, b.moneyStart "
                       "FROM (%1) AS b JOIN storage AS s ON s.id = b.id LEFT JOIN receipt AS rc ON rc.id = s.id_receipt "
                       "LEFT JOIN supplier AS sp ON sp.id = rc.id_supplier LEFT JOIN STORAGES AS st ON st.IDSS = b.IDSS "
                       "ORDER BY b.id")
            .arg(stock::batchMoneySql(atEnd, opening.isValid(), products)),
        params);
    std::vector<Batch> batches;
    batches.reserve(rs->recordCount());
    for (; !rs->eof(); rs->moveNext()) {
        const long long productId = rs->value(1).toLongLong();
        if (!cat.wanted(productId, q)) continue;
        Batch b;
        b.id = rs->value(0).toLongLong();
        b.productId = productId;
        b.factor = cat.factor(productId, rs->value(2).toLongLong());
        b.counted = dateOf(rs->value(3));
        b.quantity = calc::num(rs->value(4));
        b.closing = calc::num(rs->value(5));
        b.cost = calc::num(rs->value(6));
        b.sellBy = dateOf(rs->value(7));
        b.executedItself = rs->value(12).toLongLong() == -1;
        b.receiptId = b.executedItself ? 0 : rs->value(8).toLongLong();
        b.number = b.executedItself ? QString() : textOf(rs->value(9));
        b.supplier = b.executedItself ? QString() : textOf(rs->value(10));
        b.store = textOf(rs->value(11));
        b.closingMoney = calc::num(rs->value(13));
        b.opening = calc::num(rs->value(14));
        b.openingMoney = calc::num(rs->value(15));
        batches.push_back(std::move(b));
    }
    return batches;
}

bool receivedInPeriod(const Batch& b, const QDate& from) { return !from.isValid() || b.counted >= from; }

void roundSums(Amount& a) { a.sum = money(a.sum); }

// The lines of executed expenses and write-offs dated in the period, one query for both.
struct MoveLine {
    MoveKind kind;
    long long documentId, batchId;
    QString number;
    QDate date;
    double quantity;
};

std::vector<MoveLine> readMoveLines(dao::Database& db, const QDate& from, const QDate& to) {
    dao::RecordsetPtr rs = db.openRecordset(
        QStringLiteral(
            "SELECT 1, d.id, d.\"№docum\", d.ddate, e.id_storage, e.quantity FROM expense AS e "
            "JOIN expence_docum AS d ON d.id = e.id_expence_docum WHERE d.status = -1 AND d.ddate >= ?1 AND d.ddate < ?2 "
            "UNION ALL SELECT 2, d.id, d.\"№docum\", d.wdate, w.id_storage, w.quantity FROM spisanie_point AS w "
            "JOIN spisanie AS d ON d.id = w.id_spisanie WHERE d.status = -1 AND d.wdate >= ?1 AND d.wdate < ?2"),
        {iso(from), iso(to.addDays(1))});
    std::vector<MoveLine> lines;
    lines.reserve(rs->recordCount());
    for (; !rs->eof(); rs->moveNext())
        lines.push_back({rs->value(0).toInt() == 1 ? MoveKind::Expense : MoveKind::WriteOff, rs->value(1).toLongLong(),
                         rs->value(4).toLongLong(), textOf(rs->value(2)), dateOf(rs->value(3)), calc::num(rs->value(5))});
    return lines;
}

template <typename Row>
void sortByProduct(std::vector<Row>& rows, const Catalogue& cat) {
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const Row& a, const Row& b) { return cat.rankOf(a.product.id) < cat.rankOf(b.product.id); });
}

}  // namespace

bool Amount::zero() const { return std::abs(quantity) < 5e-7 && money(sum) == 0; }

QString moveKindText(MoveKind kind) {
    switch (kind) {
    case MoveKind::Receipt: return QStringLiteral("Приход");
    case MoveKind::Expense: return QStringLiteral("Расход");
    case MoveKind::WriteOff: return QStringLiteral("Списание");
    }
    return {};
}

std::vector<TurnoverRow> ProductTurnover(dao::Database& db, const StoreQuery& query) {
    const Catalogue cat(db);
    std::unordered_map<long long, TurnoverRow> byProduct;
    for (const Batch& b : readBatches(db, query, cat)) {
        TurnoverRow& row = byProduct[b.productId];
        row.product = cat.products.at(b.productId);
        const Amount in = receivedInPeriod(b, query.from) ? b.line(b.quantity) : Amount{};
        row.opening += b.atStart();
        row.in += in;
        row.closing += b.atEnd();
        // What went out is what the rule's two balances leave, so the four always agree; its money
        // is that of the lines taken in the period, since the balances' money is their documents'.
        row.out += b.atStart();
        row.out += in;
        row.out -= b.atEnd();
    }
    std::vector<TurnoverRow> rows;
    rows.reserve(byProduct.size());
    for (auto& [id, row] : byProduct) {
        if (row.opening.zero() && row.in.zero() && row.out.zero() && row.closing.zero()) continue;
        for (Amount* a : {&row.opening, &row.in, &row.out, &row.closing}) roundSums(*a);
        rows.push_back(std::move(row));
    }
    sortByProduct(rows, cat);
    return rows;
}

std::vector<JournalProduct> GoodsJournal(dao::Database& db, const StoreQuery& query) {
    const Catalogue cat(db);
    const std::vector<Batch> batches = readBatches(db, query, cat);
    std::unordered_map<long long, const Batch*> batchById;
    std::unordered_map<long long, JournalProduct> byProduct;
    // One journal line per product and document: (kind, document, or the batch entered directly).
    using LineKey = std::tuple<long long, int, long long, long long>;
    std::map<LineKey, JournalLine> lines;
    for (const Batch& b : batches) {
        batchById[b.id] = &b;
        JournalProduct& p = byProduct[b.productId];
        p.product = cat.products.at(b.productId);
        p.opening += b.atStart();
        p.closing += b.atEnd();
        if (!receivedInPeriod(b, query.from)) continue;
        JournalLine& l = lines[{b.productId, int(MoveKind::Receipt), b.receiptId, b.receiptId == 0 ? b.id : 0}];
        l.date = b.counted;
        l.kind = MoveKind::Receipt;
        l.documentId = b.receiptId;
        l.number = b.number;
        l.partner = b.supplier;
        l.in += b.line(b.quantity);
    }
    for (const MoveLine& m : readMoveLines(db, query.from, query.to)) {
        const auto it = batchById.find(m.batchId);
        if (it == batchById.end()) continue;
        const Batch& b = *it->second;
        JournalLine& l = lines[{b.productId, int(m.kind), m.documentId, 0}];
        l.date = m.date;
        l.kind = m.kind;
        l.documentId = m.documentId;
        l.number = m.number;
        l.out += b.line(m.quantity);
    }
    for (auto& [key, line] : lines) {
        roundSums(line.in);
        roundSums(line.out);
        byProduct[std::get<0>(key)].lines.push_back(std::move(line));
    }
    std::vector<JournalProduct> result;
    result.reserve(byProduct.size());
    for (auto& [id, p] : byProduct) {
        if (p.lines.empty() && p.opening.zero() && p.closing.zero()) continue;
        roundSums(p.opening);
        roundSums(p.closing);
        std::stable_sort(p.lines.begin(), p.lines.end(), [](const JournalLine& a, const JournalLine& b) {
            return std::tie(a.date, a.kind, a.documentId) < std::tie(b.date, b.kind, b.documentId);
        });
        // Money rounded at every step stays the sum of the documents' money, as the closing is.
        Amount running = p.opening;
        for (JournalLine& l : p.lines) {
            running += l.in;
            running -= l.out;
            roundSums(running);
            l.balance = running;
        }
        result.push_back(std::move(p));
    }
    sortByProduct(result, cat);
    return result;
}

std::vector<BatchRow> BatchesAt(dao::Database& db, const StoreQuery& query) {
    StoreQuery atDate = query;
    atDate.from = QDate();
    const Catalogue cat(db);
    std::vector<BatchRow> rows;
    for (const Batch& b : readBatches(db, atDate, cat)) {
        BatchRow r;
        r.product = cat.products.at(b.productId);
        r.batchId = b.id;
        r.received = b.counted;
        r.number = b.number;
        r.store = b.store;
        r.balance = b.atEnd();
        if (r.balance.zero()) continue;
        roundSums(r.balance);
        r.price = b.price();
        r.sellBy = b.sellBy;
        rows.push_back(std::move(r));
    }
    std::stable_sort(rows.begin(), rows.end(), [&](const BatchRow& a, const BatchRow& b) {
        return std::make_tuple(cat.rankOf(a.product.id), a.received, a.batchId) <
               std::make_tuple(cat.rankOf(b.product.id), b.received, b.batchId);
    });
    return rows;
}

std::vector<BookRow> BookBalances(dao::Database& db, const StoreQuery& query) {
    std::vector<BookRow> rows;
    std::map<std::pair<long long, double>, size_t> at;  // product and price → row
    for (const BatchRow& b : BatchesAt(db, query)) {
        const double price = money(b.price);
        const auto key = std::pair{b.product.id, price};
        auto it = at.find(key);
        if (it == at.end()) {
            it = at.emplace(key, rows.size()).first;
            rows.push_back({b.product, price, {}});
        }
        rows[it->second].balance += b.balance;
    }
    return rows;
}

namespace {

// The rows of a supplier's documents: supplier, its name, document, date, number, lines, sum
// and status (-1 posted), as both the receipts and the orders are read.
std::vector<SupplierDocument> supplierDocuments(dao::Recordset& rs) {
    std::vector<SupplierDocument> docs;
    for (; !rs.eof(); rs.moveNext())
        docs.push_back({rs.value(0).toLongLong(), textOf(rs.value(1)), rs.value(2).toLongLong(), dateOf(rs.value(3)),
                        textOf(rs.value(4)), rs.value(5).toInt(), money(calc::num(rs.value(6))),
                        rs.value(7).toLongLong() == -1});
    return docs;
}

}  // namespace

std::vector<SupplierDocument> SupplierReceipts(dao::Database& db, const StoreQuery& query) {
    dao::RecordsetPtr rs = db.openRecordset(
        QStringLiteral("SELECT rc.id_supplier, sp.sname, rc.id, rc.rdate, rc.\"№docum\", COUNT(s.id), "
                       "SUM(round(coalesce(s.quantity, 0) * coalesce(s.cost, 0), ?5)), rc.status FROM receipt AS rc "
                       "JOIN storage AS s ON s.id_receipt = rc.id LEFT JOIN supplier AS sp ON sp.id = rc.id_supplier "
                       "WHERE rc.status = -1 AND rc.rdate >= ?1 AND rc.rdate < ?2 AND (?3 = 0 OR s.IDSS = ?3) "
                       "AND (?4 = 0 OR rc.id_supplier = ?4) GROUP BY rc.id ORDER BY sp.sname, rc.rdate, rc.id"),
        {iso(query.from), iso(query.to.addDays(1)), query.storeId, query.supplierId, shell::settings().RoundDigits});
    return supplierDocuments(*rs);
}

std::vector<SupplierDocument> SupplierOrders(dao::Database& db, const StoreQuery& query) {
    dao::RecordsetPtr rs = db.openRecordset(
        QStringLiteral("SELECT o.id_supplier, sp.sname, o.id, o.odate, o.\"№docum\", COUNT(op.id), "
                       "SUM(round(coalesce(op.quantity, 0) * coalesce(op.cost, 0), ?4)), o.status FROM orders AS o "
                       "LEFT JOIN order_point AS op ON op.id_orders = o.id LEFT JOIN supplier AS sp ON sp.id = o.id_supplier "
                       "WHERE o.odate >= ?1 AND o.odate < ?2 AND (?3 = 0 OR o.id_supplier = ?3) "
                       "GROUP BY o.id ORDER BY sp.sname, o.odate, o.id"),
        {iso(query.from), iso(query.to.addDays(1)), query.supplierId, shell::settings().RoundDigits});
    return supplierDocuments(*rs);
}

TransferNote TransferLines(dao::Database& db, const StoreQuery& query) {
    const Catalogue cat(db);
    const std::vector<Batch> batches = readBatches(db, query, cat);
    std::unordered_map<long long, const Batch*> batchById;
    for (const Batch& b : batches) batchById[b.id] = &b;
    TransferNote note;
    std::map<std::pair<long long, double>, size_t> at;
    std::map<std::pair<QDate, long long>, QString> documents;
    for (const MoveLine& m : readMoveLines(db, query.from, query.to)) {
        if (m.kind != MoveKind::Expense) continue;
        const auto it = batchById.find(m.batchId);
        if (it == batchById.end()) continue;
        const Batch& b = *it->second;
        const double price = money(b.price());
        const auto key = std::pair{b.productId, price};
        auto row = at.find(key);
        if (row == at.end()) {
            row = at.emplace(key, note.lines.size()).first;
            note.lines.push_back({cat.products.at(b.productId), price, {}});
        }
        note.lines[row->second].amount += b.line(m.quantity);
        documents[{m.date, m.documentId}] = m.number;
    }
    for (TransferLine& l : note.lines) roundSums(l.amount);
    std::stable_sort(note.lines.begin(), note.lines.end(), [&](const TransferLine& a, const TransferLine& b) {
        return std::pair{cat.rankOf(a.product.id), a.price} < std::pair{cat.rankOf(b.product.id), b.price};
    });
    for (const auto& [key, number] : documents) note.numbers << number;
    return note;
}

}  // namespace reports
