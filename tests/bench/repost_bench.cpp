// Re-posting 60 approved menu-requirements over the stock benchmark's data: each needs 20
// products for two types of eaters, and every run refills their expense documents from the
// batches, earliest sell-by first, in one transaction.

#include "requirement/posting.h"
#include "stockdata.h"
#include "support/testsupport.h"

#include <benchmark/benchmark.h>

namespace {

using benchdata::generated;
using benchdata::kStart;

constexpr int kRequirements = 60, kProductsEach = 20;
const QDate kFrom = kStart.addDays(900);

void addRequirements(dao::Database& db) {
    static bool done = false;
    if (done) return;
    done = true;
    dao::Transaction t(db);
    db.execute(QStringLiteral("INSERT INTO type_menu (tname, status) VALUES ('Меню', 1)"));
    const long long menuType = db.lastInsertId();
    std::vector<long long> eaters;
    for (const char* name : {"Ясли", "Сад"}) {
        db.execute(QStringLiteral("INSERT INTO type_eating (ename, shname, status, id_type_menu) VALUES (?1, ?1, -1, ?2)"),
                   {QString::fromUtf8(name), menuType});
        eaters.push_back(db.lastInsertId());
    }
    db.execute(QStringLiteral("INSERT INTO card_recipes (cname) VALUES ('Блюдо')"));
    const long long card = db.lastInsertId();
    for (int r = 0; r < kRequirements; ++r) {
        const QDate date = kFrom.addDays(r);
        db.execute(QStringLiteral("INSERT INTO day_menu (ddate, nom, sum, status, id_type_menu) VALUES (?1, ?2, 0, -1, ?3)"),
                   {date, QString::number(r + 1), menuType});
        const long long dayMenu = db.lastInsertId();
        db.execute(QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_day_menu) VALUES (?1, ?2)"), {card, dayMenu});
        const long long point = db.lastInsertId();
        for (long long e : eaters)
            db.execute(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?1, ?2, 20)"),
                       {point, e});
        db.execute(QStringLiteral("INSERT INTO expence_docum (ddate, status) VALUES (?1, -1)"), {date});
        const long long expense = db.lastInsertId();
        db.execute(QStringLiteral("INSERT INTO menutr (date, date_m, nom_m, id_ex, status, STOIM) VALUES (?1, ?1, ?2, ?3, -1, 0)"),
                   {date, QString::number(r + 1), expense});
        const long long idm = db.lastInsertId();
        db.execute(QStringLiteral("INSERT INTO menutm (IDM, ID_day_menu, IDSkl) VALUES (?1, ?2, 0)"), {idm, dayMenu});
        for (int p = 0; p < kProductsEach; ++p)
            for (long long e : eaters)
                db.execute(QStringLiteral("INSERT INTO menutr_point (id_product, id_type_eating, kol, kolv, IDM) VALUES (?1, ?2, 0.4, 0.4, ?3)"),
                           {1 + (r * 7 + p * 13) % 2000, e, idm});
    }
    t.commit();
}

void BM_RepostSixtyRequirements(benchmark::State& state) {
    dao::Database& db = generated();
    addRequirements(db);
    int reposted = 0;
    for (auto _ : state) {
        test::messages().clear();
        test::messages().answer(ui::Yes);
        test::messages().answer(ui::Yes);
        reposted = requirement::repostFrom(db, kFrom).reposted;
    }
    state.counters["requirements"] = reposted;
}
BENCHMARK(BM_RepostSixtyRequirements)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
