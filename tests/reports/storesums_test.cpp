// The store registers' money against the documents' own totals, to the kopeck. A document rounds
// each line's sum to money and adds the lines; every register adds those same lines, so that a
// journal line is its document's total for the product, a running balance ends at the closing
// balance, and the balances at a date and the movements between them agree.

#include "reports/storedata.h"
#include "reports/storeregisters.h"

#include "platform/excel/workbook.h"
#include "platform/files/folders.h"
#include "shell/startupsettings.h"
#include "stock/documents.h"
#include "stockfixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>

using namespace reports;
using stocktest::day;

namespace {

constexpr double kKopeck = 1e-9;  // money compared far below a kopeck

// Сливки: two receipts of 1,5 кг at 55,25 (82,875 each). Молоко: two receipts of 1 кг at 0,125
// and one expense of a kilogram of each batch (stored total 0,24). Then a month of mixed
// documents over three more products, one of them received in grams: stock of February spent in
// March, receipts of several products in one document each week, an expense every other day that
// takes each product from two batches, a write-off every week, a draft expense and an expense of
// April that do not count. Every document's total is stored as the documents store it.
struct KopeckFixture {
    explicit KopeckFixture(stocktest::StockDb& s);
    long long cream = 0, milk = 0, milkExpense = 0;

private:
    // A product's batches with what the fixture has not yet taken from them, oldest first.
    struct Stock {
        long long product = 0, unit = 0;
        double perKg = 1;        // of the batches' unit
        double cost = 0, step = 0;  // of the next receipt, and what it adds to the one after
        std::deque<std::pair<long long, double>> batches;
    };
    void receive(const QDate& d, const QString& number, double share);
    void take(long long doc, bool writeOff, Stock& p, double quantity);
    long long expense(const QDate& d, bool executed, const QString& number);

    stocktest::StockDb& s_;
    long long store_ = 0;
    std::vector<Stock> mixed_;
    std::vector<std::pair<int, long long>> documents_;  // kind and id, for their totals
};

void setNumber(stocktest::StockDb& s, const char* table, long long id, const QString& number) {
    s.db().execute(QStringLiteral("UPDATE %1 SET \"№docum\" = ?1 WHERE id = ?2").arg(QLatin1String(table)), {number, id});
}

KopeckFixture::KopeckFixture(stocktest::StockDb& s) : s_(s) {
    const long long kg = s.unit(QStringLiteral("кг"), 1000), g = s.unit(QStringLiteral("г"), 1);
    store_ = s.store(QStringLiteral("Основной"));
    cream = s.product(QStringLiteral("Сливки"), kg);
    milk = s.product(QStringLiteral("Молоко"), kg);
    for (int d : {3, 4}) {
        const long long r = s.receipt(day(d), true, QStringLiteral("С-%1").arg(d));
        s.batch(cream, kg, 1.5, r, store_, day(30, 4), 55.25);
        documents_.push_back({stock::kReceiptKind, r});
    }
    long long milkBatches[2];
    for (int i = 0; i < 2; ++i) {
        const long long r = s.receipt(day(5 + i), true, QStringLiteral("М-%1").arg(i + 1));
        milkBatches[i] = s.batch(milk, kg, 1, r, store_, day(30, 4), 0.125);
        documents_.push_back({stock::kReceiptKind, r});
    }
    milkExpense = expense(day(7), true, QStringLiteral("М-Р"));
    for (long long b : milkBatches) s.expenseLine(milkExpense, b, 1);

    mixed_ = {{s.product(QStringLiteral("Масло"), kg), kg, 1, 76.125, 0.0035, {}},
              {s.product(QStringLiteral("Творог"), kg), kg, 1, 12.345, 0.0105, {}},
              {s.product(QStringLiteral("Какао"), kg), g, 1000, 0.385, 0.0005, {}}};
    // What is left of February opens March.
    receive(day(10, 2), QStringLiteral("П-0"), 2);
    const long long february = expense(day(20, 2), true, QStringLiteral("Р-0"));
    for (Stock& p : mixed_) take(february, false, p, 0.625);
    for (int d = 1; d <= 31; ++d) {
        if (d % 7 == 1) receive(day(d), QStringLiteral("П-%1").arg(d), 1 + d / 10.0);
        if (d % 2 == 0) {
            const long long e = expense(day(d), true, QStringLiteral("Р-%1").arg(d));
            // 0,375 and then 0,375 more: the second part from the next batch when the first runs out.
            for (Stock& p : mixed_) take(e, false, p, 0.375 + 0.125 * (d % 3));
        }
        if (d % 7 == 0) {
            const long long w = s.writeOffDoc(day(d), true);
            setNumber(s, "spisanie", w, QStringLiteral("С-%1").arg(d));
            documents_.push_back({stock::kWriteOffKind, w});
            for (Stock& p : mixed_) take(w, true, p, 0.125);
        }
    }
    const long long draft = expense(day(15), false, QStringLiteral("Р-черновик"));
    const long long april = expense(day(2, 4), true, QStringLiteral("Р-апрель"));
    for (Stock& p : mixed_) {
        take(draft, false, p, 0.5);
        take(april, false, p, 0.5);
    }
    for (const auto& [kind, id] : documents_) stock::DocumentSum(s.db(), kind, id, shell::settings().RoundDigits);
}

long long KopeckFixture::expense(const QDate& d, bool executed, const QString& number) {
    const long long id = s_.expenseDoc(d, executed);
    setNumber(s_, "expence_docum", id, number);
    documents_.push_back({stock::kExpenseKind, id});
    return id;
}

// One document of every mixed product, its quantities shared out of 1,125 кг (in grams for the
// product kept so), at prices that move by a few odd tenths of a kopeck.
void KopeckFixture::receive(const QDate& d, const QString& number, double share) {
    const long long r = s_.receipt(d, true, number);
    documents_.push_back({stock::kReceiptKind, r});
    for (Stock& p : mixed_) {
        const double quantity = 1.125 * share * p.perKg;
        p.cost += p.step;
        p.batches.push_back({s_.batch(p.product, p.unit, quantity, r, store_, d.addDays(60), p.cost), quantity});
    }
}

// Lines of the document taking quantity (in kilograms) from the oldest batches, a line a batch.
void KopeckFixture::take(long long doc, bool writeOff, Stock& p, double quantity) {
    double left = quantity * p.perKg;
    while (left > 1e-9 && !p.batches.empty()) {
        auto& [batch, balance] = p.batches.front();
        const double part = std::min(left, balance);
        writeOff ? s_.writeOffLine(doc, batch, part) : s_.expenseLine(doc, batch, part);
        balance -= part;
        left -= part;
        if (balance < 1e-9) p.batches.pop_front();
    }
}

class StoreSums : public ::testing::Test {
protected:
    void SetUp() override { shell::changeSettings([](shell::StartupSettings& st) { st.RoundDigits = 2; }); }

    stocktest::StockDb s;
    KopeckFixture f{s};

    static StoreQuery month(int m) {
        StoreQuery q;
        q.from = QDate(2024, m, 1);
        q.to = q.from.addMonths(1).addDays(-1);
        return q;
    }
    // The stored totals of the executed documents of a kind dated within [from, to].
    std::map<long long, double> totals(const char* table, const char* dateField, const QDate& from, const QDate& to) {
        std::map<long long, double> out;
        dao::RecordsetPtr rs = s.db().openRecordset(
            QStringLiteral("SELECT id, sum FROM %1 WHERE status = -1 AND %2 >= ?1 AND %2 < ?2")
                .arg(QLatin1String(table), QLatin1String(dateField)),
            {from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate)});
        for (; !rs->eof(); rs->moveNext()) out[rs->value(0).toLongLong()] = rs->value(1).toDouble();
        return out;
    }
    static double sumOf(const std::map<long long, double>& m) {
        double t = 0;
        for (const auto& [id, v] : m) t += v;
        return t;
    }
    double received(const QDate& from, const QDate& to) { return sumOf(totals("receipt", "rdate", from, to)); }
    double spent(const QDate& from, const QDate& to) {
        return sumOf(totals("expence_docum", "ddate", from, to)) + sumOf(totals("spisanie", "wdate", from, to));
    }
    // The money of every batch at the end of a day, by the balances at a date.
    double balanceAt(const QDate& d) {
        StoreQuery q;
        q.to = d;
        double t = 0;
        for (const BatchRow& b : BatchesAt(s.db(), q)) t += b.balance.sum;
        return t;
    }
};

// A figure of a register beside what its documents say.
struct Pair {
    QString what;
    double got, want;
};

TEST_F(StoreSums, EveryRegisterAddsUpToItsDocuments) {
    const StoreQuery march = month(3);
    const QDate endOfFebruary = march.from.addDays(-1), longAgo(2000, 1, 1);
    const std::vector<JournalProduct> journal = GoodsJournal(s.db(), march), february = GoodsJournal(s.db(), month(2));
    const std::vector<TurnoverRow> turnover = ProductTurnover(s.db(), march);
    ASSERT_EQ(journal.size(), 5u);
    ASSERT_EQ(turnover.size(), 5u);

    using Checks = std::function<std::vector<Pair>()>;
    const std::pair<const char*, Checks> checks[] = {
        {"a journal's lines of a document add up to its stored total",
         [&] {
             const std::pair<MoveKind, std::map<long long, double>> kinds[] = {
                 {MoveKind::Receipt, totals("receipt", "rdate", march.from, march.to)},
                 {MoveKind::Expense, totals("expence_docum", "ddate", march.from, march.to)},
                 {MoveKind::WriteOff, totals("spisanie", "wdate", march.from, march.to)}};
             std::vector<Pair> out;
             for (const auto& [kind, documents] : kinds)
                 for (const auto& [id, total] : documents) {
                     double lines = 0;
                     for (const JournalProduct& p : journal)
                         for (const JournalLine& l : p.lines)
                             if (l.kind == kind && l.documentId == id) lines += l.in.sum + l.out.sum;
                     out.push_back({moveKindText(kind) + QString::number(id), lines, total});
                 }
             return out;
         }},
        {"a journal's running balance ends at its closing balance",
         [&] {
             std::vector<Pair> out;
             for (const JournalProduct& p : journal) {
                 Amount moved = p.opening;
                 for (const JournalLine& l : p.lines) {
                     moved += l.in;
                     moved -= l.out;
                 }
                 out.push_back({p.product.name + " running", p.lines.back().balance.sum, p.closing.sum});
                 out.push_back({p.product.name + " moved", moved.sum, p.closing.sum});
                 out.push_back({p.product.name + " quantity", p.lines.back().balance.quantity, p.closing.quantity});
             }
             return out;
         }},
        {"a month's journal opens where the month before closes",
         [&] {
             std::map<QString, double> closing;
             for (const JournalProduct& p : february) closing[p.product.name] = p.closing.sum;
             std::vector<Pair> out;
             for (const JournalProduct& p : journal) out.push_back({p.product.name, p.opening.sum, closing[p.product.name]});
             return out;
         }},
        {"the stock register agrees with the journal and its four figures with each other",
         [&] {
             std::vector<Pair> out;
             for (size_t i = 0; i < turnover.size(); ++i) {
                 const TurnoverRow& r = turnover[i];
                 Amount in, spentOut;
                 for (const JournalLine& l : journal[i].lines) {
                     in += l.in;
                     spentOut += l.out;
                 }
                 out.push_back({r.product.name + " opening", r.opening.sum, journal[i].opening.sum});
                 out.push_back({r.product.name + " in", r.in.sum, in.sum});
                 out.push_back({r.product.name + " out", r.out.sum, spentOut.sum});
                 out.push_back({r.product.name + " closing", r.closing.sum, journal[i].closing.sum});
                 out.push_back({r.product.name + " moved", r.opening.sum + r.in.sum - r.out.sum, r.closing.sum});
             }
             return out;
         }},
        {"the stock register's receipts and expenses are their documents'",
         [&] {
             Amount in, out;
             for (const TurnoverRow& r : turnover) {
                 in += r.in;
                 out += r.out;
             }
             return std::vector<Pair>{{"in", in.sum, received(march.from, march.to)},
                                      {"out", out.sum, spent(march.from, march.to)}};
         }},
        {"a balance at a date is the documents up to it",
         [&] {
             Amount opening, closing;
             for (const TurnoverRow& r : turnover) {
                 opening += r.opening;
                 closing += r.closing;
             }
             return std::vector<Pair>{
                 {"end of February", balanceAt(endOfFebruary), received(longAgo, endOfFebruary) - spent(longAgo, endOfFebruary)},
                 {"end of March", balanceAt(march.to), received(longAgo, march.to) - spent(longAgo, march.to)},
                 {"register's opening", opening.sum, balanceAt(endOfFebruary)},
                 {"register's closing", closing.sum, balanceAt(march.to)}};
         }},
        {"the inventory's book balance is the balance at its date",
         [&] {
             StoreQuery q;
             q.to = march.to;
             double book = 0;
             for (const BookRow& r : BookBalances(s.db(), q)) book += r.balance.sum;
             return std::vector<Pair>{{"book", book, balanceAt(march.to)}};
         }},
        {"the transfer note and the supplier register are their documents'",
         [&] {
             double transfer = 0, suppliers = 0;
             for (const TransferLine& l : TransferLines(s.db(), march).lines) transfer += l.amount.sum;
             for (const SupplierDocument& d : SupplierReceipts(s.db(), march)) suppliers += d.sum;
             return std::vector<Pair>{{"transfer", transfer, sumOf(totals("expence_docum", "ddate", march.from, march.to))},
                                      {"suppliers", suppliers, received(march.from, march.to)}};
         }},
    };
    for (const auto& [name, check] : checks)
        for (const Pair& p : check()) EXPECT_NEAR(p.got, p.want, kKopeck) << name << ": " << p.what.toStdString();
}

// The two cases seen in print, by hand: each line its document's, the balance carried to the closing.
TEST_F(StoreSums, CreamAndMilkByHand) {
    struct Expected {
        const char* product;
        std::vector<double> in, out, balance;
        double closing;
        Amount registerIn, registerOut;
    };
    const Expected expected[] = {
        {"Сливки", {82.88, 82.88}, {0, 0}, {82.88, 165.76}, 165.76, {3, 165.76}, {0, 0}},
        {"Молоко", {0.12, 0.12, 0}, {0, 0, 0.24}, {0.12, 0.24, 0}, 0, {2, 0.24}, {2, 0.24}},
    };
    const std::vector<JournalProduct> journal = GoodsJournal(s.db(), month(3));
    const std::vector<TurnoverRow> turnover = ProductTurnover(s.db(), month(3));
    for (const Expected& e : expected) {
        const QString name = QString::fromUtf8(e.product);
        const auto p = std::find_if(journal.begin(), journal.end(), [&](const JournalProduct& j) { return j.product.name == name; });
        ASSERT_NE(p, journal.end()) << e.product;
        ASSERT_EQ(p->lines.size(), e.in.size()) << e.product;
        for (size_t i = 0; i < e.in.size(); ++i) {
            EXPECT_NEAR(p->lines[i].in.sum, e.in[i], kKopeck) << e.product << i;
            EXPECT_NEAR(p->lines[i].out.sum, e.out[i], kKopeck) << e.product << i;
            EXPECT_NEAR(p->lines[i].balance.sum, e.balance[i], kKopeck) << e.product << i;
        }
        EXPECT_NEAR(p->closing.sum, e.closing, kKopeck) << e.product;
        const auto r = std::find_if(turnover.begin(), turnover.end(), [&](const TurnoverRow& t) { return t.product.name == name; });
        ASSERT_NE(r, turnover.end()) << e.product;
        EXPECT_NEAR(r->in.quantity, e.registerIn.quantity, 1e-9) << e.product;
        EXPECT_NEAR(r->in.sum, e.registerIn.sum, kKopeck) << e.product;
        EXPECT_NEAR(r->out.sum, e.registerOut.sum, kKopeck) << e.product;
        EXPECT_NEAR(r->closing.sum, e.closing, kKopeck) << e.product;
    }
    EXPECT_NEAR(s.numberOf(QStringLiteral("SELECT sum FROM expence_docum WHERE id = ?1"), {f.milkExpense}), 0.24, kKopeck);
}

// With three decimals of money a line keeps its half kopeck, and the journal follows.
TEST_F(StoreSums, TheStoredDecimalsOfMoneyRule) {
    shell::changeSettings([](shell::StartupSettings& st) { st.RoundDigits = 3; });
    StoreQuery q = month(3);
    q.productIds = {f.cream, f.milk};
    const std::vector<JournalProduct> journal = GoodsJournal(s.db(), q);
    shell::changeSettings([](shell::StartupSettings& st) { st.RoundDigits = 2; });
    ASSERT_EQ(journal.size(), 2u);
    const JournalProduct& milk = journal[0];
    const JournalProduct& cream = journal[1];
    EXPECT_NEAR(cream.lines[0].in.sum, 82.875, kKopeck);
    EXPECT_NEAR(cream.closing.sum, 165.75, kKopeck);
    EXPECT_NEAR(milk.lines[2].out.sum, 0.25, kKopeck);
    EXPECT_NEAR(milk.closing.sum, 0, kKopeck);
}

// The printed journal as LibreOffice shows it: each product's last running balance is its closing
// balance, the cream's 165,76 on both.
TEST_F(StoreSums, ThePrintedJournalEndsEachProductAtItsClosingBalance) {
    test::TempDir folder;
    files::setProgramFolder(folder.path());
    RegisterRequest request;
    request.report = shell::Report::GoodsJournal;
    request.query = month(3);
    excel::Application app;
    ASSERT_TRUE(FillStoreRegister(s.db(), app, request));
    const excel::Worksheet& ws = *app.ActiveSheet();
    int products = 0;
    for (int r = 2; r < 400; ++r)
        if (ws.text(r, 1) == "Остаток на конец периода") {
            // The row before is the period's total; the one before that the last line.
            EXPECT_NEAR(ws.value(r - 2, 10).toDouble(), ws.value(r, 10).toDouble(), kKopeck) << r;
            ++products;
        }
    EXPECT_EQ(products, 5);

    QString why;
    const QString program = test::libreOfficeProgram(&why);
    if (program.isEmpty()) {
        files::setProgramFolder({});
        GTEST_SKIP() << why.toStdString();
    }
    const QString path = PrintStoreRegister(s.db(), request);
    ASSERT_FALSE(path.isEmpty());
    test::TempDir out;
    const test::RenderedPdf pdf = test::renderPdf(program, path, out.path());
    files::setProgramFolder({});
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    const QString text = pdf.text().replace(',', '.');
    EXPECT_EQ(text.count("165.76"), 3) << text.toStdString();  // the running balance, the closing and the period's receipts
    EXPECT_FALSE(text.contains("165.75"));
}

}  // namespace
