// The nutrition reports over three years of day menus: 1,095 days, each with a day menu of 30
// dishes for two types of eaters and an executed expense of 60 lines from 300 products. The
// month's expense cumulative statement (computed and laid out) must take well under 2 s.

#include "reports/nutritionreports.h"
#include "stock/balance.h"
#include "support/testsupport.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Generates one stock and menu history, then times two calculations for March 2024 on it: the
// cumulative expense report and the count of child days. The filling writes receipts, day menus
// and expenses, and the database it leaves is kept for the whole process and shared by both
// benchmarks. Products, eater types and batches are referred to by computed keys, not ones read
// back, so the order of the inserts is part of the data.
const QDate kFirstDay(2022, 1, 1);
constexpr int kDays = 1095, kProducts = 300, kDishes = 30, kLinesPerDay = 60, kBatchesPerProduct = 36;

QString dayText(int offset) { return kFirstDay.addDays(offset).toString(Qt::ISODate); }

void fill(dao::Database& db) {
    // A fixed seed gives the same costs, portions and batches in each run, so timings stay
    // comparable.
    QRandomGenerator rnd(29);
    dao::Transaction t(db);
    db.execute(QStringLiteral("INSERT INTO ed_izmer (ename, koef) VALUES ('кг', 1000)"));
    const long long kg = db.lastInsertId();
    db.execute(QStringLiteral("INSERT INTO STORAGES (name) VALUES ('Основной')"));
    for (int i = 0; i < kProducts; ++i)
        db.execute(QStringLiteral("INSERT INTO products (pname, id_ed_izmer, calories) VALUES (?1, ?2, 100)"),
                   {QStringLiteral("Продукт %1").arg(i), kg});
    for (int type = 0; type < 2; ++type)
        db.execute(QStringLiteral("INSERT INTO type_eating (ename, status) VALUES (?1, -1)"), {QStringLiteral("Тип %1").arg(type)});
    // A receipt a month, each with a batch of every product.
    for (int m = 0; m < kBatchesPerProduct; ++m) {
        db.execute(QStringLiteral("INSERT INTO receipt (rdate, status) VALUES (?1, -1)"), {dayText(m * 30)});
        const long long receipt = db.lastInsertId();
        // Products are keyed 1 to 300 by their insert order. Batches follow the same way: product
        // p of receipt m gets key m * 300 + p, which the expense lines below rely on.
        for (int p = 1; p <= kProducts; ++p)
            db.execute(QStringLiteral("INSERT INTO storage (id_product, id_ed_izmer, quantity, id_receipt, IDSS, cost, status) "
                                      "VALUES (?1, ?2, 100, ?3, 1, ?4, 0)"),
                       {p, kg, receipt, 50 + int(rnd.bounded(100))});
    }
    for (int d = 0; d < kDays; ++d) {
        db.execute(QStringLiteral("INSERT INTO day_menu (ddate) VALUES (?1)"), {dayText(d)});
        const long long menu = db.lastInsertId();
        for (int k = 0; k < kDishes; ++k) {
            db.execute(QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_day_menu) VALUES (?1, ?2)"), {k + 1, menu});
            const long long point = db.lastInsertId();
            for (int type = 1; type <= 2; ++type)
                db.execute(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?1, ?2, ?3)"),
                           {point, type, 20 + int(rnd.bounded(10))});
        }
        db.execute(QStringLiteral("INSERT INTO expence_docum (ddate, status) VALUES (?1, -1)"), {dayText(d)});
        const long long doc = db.lastInsertId();
        // Day d draws on the receipt of its own 30-day block, so never on a later one. Day 1094
        // gives 36, cut to 35, the last receipt.
        const int month = std::min(d / 30, kBatchesPerProduct - 1);
        // Lines alternate between eater types 1 and 2, 30 each a day. A batch of 100 loses 0.5 a
        // line, about 3 over 30 days.
        for (int l = 0; l < kLinesPerDay; ++l)
            db.execute(QStringLiteral("INSERT INTO expense (id_expence_docum, id_storage, quantity, id_type_eating) VALUES (?1, ?2, ?3, ?4)"),
                       {doc, month * kProducts + int(rnd.bounded(kProducts)) + 1, 0.5, l % 2 + 1});
    }
    t.commit();
    stock::ensureStockIndexes(db);
}

// Filled on the first call only, since the library may enter a benchmark function several times
// while it settles the iteration count. Callers ask for it before their timing loop, which keeps
// the filling out of the result.
dao::Database& generated() {
    static std::unique_ptr<test::FreshDatabase> fresh = [] {
        auto f = std::make_unique<test::FreshDatabase>();
        fill(f->db());
        return f;
    }();
    return fresh->db();
}

void BM_MonthExpenseCumulativeStatement(benchmark::State& state) {
    dao::Database& db = generated();
    const reports::NutritionPeriod month{QDate(2024, 3, 1), QDate(2024, 3, 31)};
    for (auto _ : state) {
        // A new workbook for each pass, so that no sheet of the previous one is carried over;
        // making and destroying it is timed too.
        excel::Workbook book;
        benchmark::DoNotOptimize(reports::MakeNutritionReport(book, db, reports::NutritionKind::CumulativeExpense, month, {}, 2));
    }
}
BENCHMARK(BM_MonthExpenseCumulativeStatement)->Unit(benchmark::kMillisecond);

void BM_MonthChildDays(benchmark::State& state) {
    dao::Database& db = generated();
    const reports::NutritionPeriod month{QDate(2024, 3, 1), QDate(2024, 3, 31)};
    for (auto _ : state) benchmark::DoNotOptimize(reports::ChildDays(db, month, 2).childDays);
}
BENCHMARK(BM_MonthChildDays)->Unit(benchmark::kMillisecond);

}  // namespace
