/*
 * Builds the stock and menu database the benchmarks read, then lends it to them one at a time. The
 * first request for the path runs the three fill steps in one transaction. Later requests in the
 * same process get the remembered path. Rows refer to each other by computed ids counted from 1,
 * so the fills rely on empty tables and on parents numbered in insertion order. Each Generated
 * object then reopens that file as the shared database::Db and closes it when destroyed.
 */
#include "stockdata.h"

#include "database/access.h"
#include "database/opendb.h"
#include "support/testsupport.h"

#include <QFile>
#include <QRandomGenerator>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace benchdata {

namespace {

constexpr int kProducts = 5000, kDishes = 3000, kBatches = 20000, kExpenseLines = 200000, kWriteOffLines = 20000;
constexpr int kReceipts = 2000, kExpenseDocs = 1460, kWriteOffDocs = 200, kStores = 3, kMenuDays = 1095;

QString dayText(int offset) { return kStart.addDays(offset).toString(Qt::ISODate); }

// Counts after scaling, taken once so that every fill step divides and wraps by the same numbers.
// The number of stores and the per-dish and per-menu constants are not scaled.
struct Counts {
    int products = scaled(kProducts), dishes = scaled(kDishes), batches = scaled(kBatches), receipts = scaled(kReceipts);
    int expenseDocs = scaled(kExpenseDocs), expenseLines = scaled(kExpenseLines), writeOffDocs = scaled(kWriteOffDocs);
    int writeOffLines = scaled(kWriteOffLines), menuDays = scaled(kMenuDays);
};

// Draws from rnd in a fixed order: batches, then expense lines, then write-off lines. Adding or
// moving a draw changes all the data after it.
void fillStock(dao::Database& db, const Counts& n, QRandomGenerator& rnd) {
    db.execute(QStringLiteral("INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'кг', 1000)"));
    for (int i = 0; i < kStores; ++i) db.execute(QStringLiteral("INSERT INTO STORAGES (name) VALUES (?1)"), {QString::number(i)});
    // One group holds every product, first in the groups' order, so that the products list shows all.
    db.execute(QStringLiteral("INSERT INTO product_group (id, pname) VALUES (1, '0 Все продукты')"));
    for (int i = 0; i < n.products; ++i)
        db.execute(QStringLiteral("INSERT INTO products (pname, id_ed_izmer, id_product_group) VALUES (?1, 1, 1)"),
                   {QStringLiteral("Продукт %1").arg(i)});
    // The 1460 days (four years of 365) are not scaled, so a small run still spans the whole
    // period: with 200 receipts the last falls on day 199 * 1460 / 200 = 1452. Every tenth receipt
    // gets status 0, and the hand-written turnover SQL leaves it out because it takes only -1.
    for (int i = 0; i < n.receipts; ++i)
        db.execute(QStringLiteral("INSERT INTO receipt (rdate, status) VALUES (?1, ?2)"),
                   {dayText(i * 1460 / n.receipts), i % 10 == 0 ? 0 : -1});
    // Batches go to receipts in even runs: at full size i = 0..9 give receipt 1 and i = 19999
    // gives 19999 * 2000 / 20000 + 1 = 2000. The realization date is about 30 days after the
    // receipt's, since both spread over the same 1460 days.
    for (int i = 0; i < n.batches; ++i)
        db.execute(QStringLiteral("INSERT INTO storage (id_product, id_ed_izmer, quantity, id_receipt, IDSS, "
                                  "date_realization, cost, status) VALUES (?1, 1, ?2, ?3, ?4, ?5, 100, 0)"),
                   {int(rnd.bounded(n.products)) + 1, 10.0, i * n.receipts / n.batches + 1, int(rnd.bounded(kStores)) + 1,
                    dayText(i * 1460 / n.batches + 30)});
    // One document a day, so here a smaller scale shortens the period instead of thinning it.
    // Every seventh has status 0.
    for (int i = 0; i < n.expenseDocs; ++i)
        db.execute(QStringLiteral("INSERT INTO expence_docum (ddate, status) VALUES (?1, ?2)"), {dayText(i), i % 7 == 0 ? 0 : -1});
    // Integer division spreads the lines evenly and in order: i = 136 still gives document 1, i =
    // 137 gives 137 * 1460 / 200000 + 1 = 2. A batch is hit ten times on average, losing about 1
    // of its 10 units.
    for (int i = 0; i < n.expenseLines; ++i)
        db.execute(QStringLiteral("INSERT INTO expense (id_expence_docum, id_storage, quantity) VALUES (?1, ?2, 0.1)"),
                   {i * n.expenseDocs / n.expenseLines + 1, int(rnd.bounded(n.batches)) + 1});
    for (int i = 0; i < n.writeOffDocs; ++i)
        db.execute(QStringLiteral("INSERT INTO spisanie (wdate, status) VALUES (?1, -1)"), {dayText(i * 7)});
    // At full size each write-off document gets 100 lines in a row.
    for (int i = 0; i < n.writeOffLines; ++i)
        db.execute(QStringLiteral("INSERT INTO spisanie_point (id_spisanie, id_storage, quantity) VALUES (?1, ?2, 0.2)"),
                   {i * n.writeOffDocs / n.writeOffLines + 1, int(rnd.bounded(n.batches)) + 1});
}

// Dishes of six products each, each of a category, with an output for every type of eaters:
// the last type is the staff, the others children, as a preschool's day menu has them.
void fillDishes(dao::Database& db, const Counts& n) {
    db.execute(QStringLiteral("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Основное', 1)"));
    for (int t = 1; t <= kEaterTypes; ++t)
        db.execute(QStringLiteral("INSERT INTO type_eating (id, ename, shname, status, id_type_menu, pes) VALUES (?1, ?2, ?2, -1, 1, ?3)"),
                   {t, QStringLiteral("Тип %1").arg(t), t == kEaterTypes ? 1 : 0});
    // The meals get no explicit id. The day menus refer to them as 1 + k % 4, so there must be
    // four, numbered from 1.
    for (const char* meal : {"Завтрак", "Обед", "Полдник", "Ужин"})
        db.execute(QStringLiteral("INSERT INTO eating (ename) VALUES (?1)"), {QString::fromUtf8(meal)});
    const char* const categories[] = {"Каши", "Супы", "Вторые блюда", "Напитки", "Выпечка"};
    for (const char* category : categories)
        db.execute(QStringLiteral("INSERT INTO type_meal (tname) VALUES (?1)"), {QString::fromUtf8(category)});
    for (int d = 1; d <= n.dishes; ++d) {
        db.execute(QStringLiteral("INSERT INTO card_recipes (id, cname, id_type_meal) VALUES (?1, ?2, ?3)"),
                   {d, QStringLiteral("Блюдо %1").arg(d), 1 + d % int(std::size(categories))});
        // The step of 131 scatters a dish's products: at full size dish 1 takes 8, 139, 270, 401,
        // 532 and 663. fillDayMenus repeats this formula, so change both together.
        for (int k = 0; k < kProductsPerDish; ++k)
            db.execute(QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isComment, isCard, "
                                      "isVariant) VALUES (?1, ?2, ?3, ?3, 0, 0, 0)"),
                       {d, 1 + (d * 7 + k * 131) % n.products, 10.0 + k});
        for (int t = 1; t <= kEaterTypes; ++t)
            db.execute(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?1, ?2, ?3)"),
                       {d, t, 150 + 25 * t});
    }
}

// A day menu a day, each with its approved requirement: 20 dishes × 4 types × 6 products.
void fillDayMenus(dao::Database& db, const Counts& n) {
    // The day menu and its requirement both get the id day + 1, which dayMenuOf and requirementOf
    // count on.
    for (int day = 0; day < n.menuDays; ++day) {
        const QDate date = kStart.addDays(day);
        db.execute(QStringLiteral("INSERT INTO day_menu (id, ddate, nom, sum, status, id_type_menu) VALUES (?1, ?2, ?3, 0, -1, 1)"),
                   {day + 1, date, QString::number(day + 1)});
        db.execute(QStringLiteral("INSERT INTO menutr (IDM, date, date_m, nom_m, status, STOIM) VALUES (?1, ?2, ?2, ?3, -1, 0)"),
                   {day + 1, date, QString::number(day + 1)});
        db.execute(QStringLiteral("INSERT INTO menutm (IDM, ID_day_menu, IDSkl) VALUES (?1, ?1, 0)"), {day + 1});
        for (int k = 0; k < kDishesPerMenu; ++k) {
            // Dishes rotate through the whole list: at full size day 0 takes 1..20, day 149 takes
            // 2981..3000 and day 150 starts again at 1.
            const int dish = 1 + (day * kDishesPerMenu + k) % n.dishes;
            db.execute(QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_day_menu, id_eating) VALUES (?1, ?2, ?3)"),
                       {dish, day + 1, 1 + k % 4});
            // Read before the inserts below, which would replace the last id with their own.
            const long long point = db.lastInsertId();
            for (int t = 1; t <= kEaterTypes; ++t) {
                db.execute(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) "
                                          "VALUES (?1, ?2, 20)"),
                           {point, t});
                // The amounts are the same on every line: 12 per eater for 20 eaters, divided by
                // the unit's 1000, is 0.24. They are not worked out from the recipe.
                for (int p = 0; p < kProductsPerDish; ++p)
                    db.execute(QStringLiteral("INSERT INTO menutr_point (id_product, id_type_eating, id_eating, id_card, kol, "
                                              "kolv, output, IDM) VALUES (?1, ?2, ?3, ?4, 12, 0.24, 175, ?5)"),
                               {1 + (dish * 7 + p * 131) % n.products, t, 1 + k % 4, dish, day + 1});
            }
        }
    }
}

QString makeFile() {
    // Static, so that the folder outlives this call: the returned path points into it until the
    // program ends.
    static test::TempDir folder;
    // A file named by TRAPEVIK_BENCH_FILE is generated once and reused by later runs (for profiling
    // one benchmark without generating the data again); the benchmarks do change it.
    const QString kept = qEnvironmentVariable("TRAPEVIK_BENCH_FILE");
    // An existing file is taken as it is, without comparing its size with the current scale.
    // dayMenuDays follows the current scale, so reuse a file only with the scale it was made at.
    if (!kept.isEmpty() && QFile::exists(kept)) return kept;
    const QString path = kept.isEmpty() ? folder.file(QStringLiteral("trapev.mdb")) : kept;
    if (!database::OpenOrCreateDatabase(path, 1) || !database::OpenOrCreateDatabase(path, 0))
        throw std::runtime_error("the benchmark database could not be made");
    auto db = dao::Database::open(path);
    const Counts n;
    // A fixed seed gives the same rows in every run at the same scale, which keeps timings
    // comparable.
    QRandomGenerator rnd(17);
    dao::Transaction t(*db);
    fillStock(*db, n, rnd);
    fillDishes(*db, n);
    fillDayMenus(*db, n);
    t.commit();
    return path;
}

}  // namespace

double scale() {
    static const double s = [] {
        bool ok = false;
        const double v = qEnvironmentVariable("TRAPEVIK_BENCH_SCALE").toDouble(&ok);
        return ok && v > 0 ? v : 1.0;
    }();
    return s;
}

// The lower limit of 1 matters because the fills divide and take remainders by these counts: 200
// at a scale of 0.001 would round to 0.
int scaled(int count) { return std::max(1, int(std::lround(count * scale()))); }

QString generatedPath() {
    // Initialised once. If makeFile throws, nothing is stored and the next call tries again.
    static const QString path = makeFile();
    return path;
}

int dayMenuDays() { return scaled(kMenuDays); }
long long dayMenuOf(int day) { return day + 1; }
long long requirementOf(int day) { return day + 1; }

// The path is asked for first, because the first call generates the data; only then is the open
// database closed and replaced. Two objects alive together would share database::Db, and the first
// destroyed would close it for both.
Generated::Generated() {
    const QString path = generatedPath();
    database::CloseDatabase();
    database::Db = dao::Database::open(path);
}

Generated::~Generated() { database::CloseDatabase(); }

dao::Database& Generated::db() { return *database::Db; }

}  // namespace benchdata
