// The plan-menu against the food norms over a full cycle: 20 days of 10 dishes each (200 dishes),
// every dish holding a nested card that holds another, for 4 types of eaters with norms for 60
// products. One run expands the plan-menu, refills the work table and computes the whole-cycle
// rows and the all-days view. Goal: well under a second.

#include "planmenu/normsanalysis.h"
#include "planmenu/normsview.h"
#include "support/testsupport.h"

#include <benchmark/benchmark.h>

namespace {

// Builds a plan-menu of cards nested three deep and times its analysis against the norms. The
// filling makes the innermost cards first, then those that hold them, then the dishes, because
// each level refers to the keys of the one before. Each timed pass builds the planned products and
// whole-cycle rows from the database and derives both views from them.
constexpr int kDays = 20, kDishesPerDay = 10, kTypes = 4, kProducts = 120, kNormed = 60;
constexpr int kInner = 5, kMiddle = 20;  // nested cards: the deeper ones, then those holding them

void fill(dao::Database& db) {
    dao::Transaction t(db);
    const auto exec = [&](const char* sql, const QVariantList& values) { db.execute(QString::fromUtf8(sql), values); };
    exec("INSERT INTO type_menu (id, tname, status) VALUES (1, ?1, 1)", {QStringLiteral("Основное")});
    for (int type = 1; type <= kTypes; ++type)
        exec("INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES (?1, ?2, ?2, -1, 1)",
             {type, QStringLiteral("Тип %1").arg(type)});
    for (int p = 1; p <= kProducts; ++p) {
        exec("INSERT INTO products (id, pname, rule_okr) VALUES (?1, ?2, ?3)", {p, QStringLiteral("Продукт %1").arg(p), p % 4});
        // Products above 60 fail the condition at once and get no norm, so the analysis also meets
        // products without one. The others get four rows each, 240 in all.
        for (int type = 1; type <= kTypes && p <= kNormed; ++type)
            exec("INSERT INTO norms (id_type_eating, id_product, norm, gname) VALUES (?1, ?2, ?3, ?4)",
                 {type, p, 10 + p, QStringLiteral("Группа %1").arg(p % 8)});
    }
    // For a nested line the product argument is the key of a card, stored in the same id_product
    // column; isCard tells the two apart.
    const auto line = [&](int card, int product, double netto, bool nested) {
        exec("INSERT INTO recipes (id_card_recipes, id_product, netto, brutto, isCard, isComment, isVariant) VALUES (?1, ?2, ?3, ?3, ?4, 0, 0)",
             {card, product, netto, nested ? -1 : 0});
    };
    int card = 0;
    // Each card gets five plain lines with distinct products, as the steps of 13 reach only 52,
    // below 120. Card 1 takes products 8, 21, 34, 47 and 60 with netto 5 to 9.
    const auto newCard = [&] {
        ++card;
        exec("INSERT INTO card_recipes (id, cname) VALUES (?1, ?2)", {card, QStringLiteral("Карта %1").arg(card)});
        for (int l = 0; l < 5; ++l) line(card, 1 + (card * 7 + l * 13) % kProducts, 5 + l, false);
        return card;
    };
    std::vector<int> inner, middle;
    // The shared counter gives the inner cards keys 1 to 5, the middle ones 6 to 25 and the dishes
    // 26 to 225.
    for (int i = 0; i < kInner; ++i) inner.push_back(newCard());
    for (int i = 0; i < kMiddle; ++i) {
        middle.push_back(newCard());
        line(middle.back(), inner[i % kInner], 20, true);
    }
    for (int day = 1; day <= kDays; ++day) {
        exec("INSERT INTO days (id, dname, id_type_menu) VALUES (?1, ?2, 1)", {day, QStringLiteral("День %1").arg(day)});
        for (int d = 0; d < kDishesPerDay; ++d) {
            const int dish = newCard();
            // Dish 26 takes middle[6], which is card 12, and that holds inner[1], card 2.
            // Expanding a dish thus yields 15 product lines, five from each level.
            line(dish, middle[dish % kMiddle], 30, true);
            for (int type = 1; type <= kTypes; ++type)
                exec("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?1, ?2, ?3)", {dish, type, 150 + 50 * type});
            exec("INSERT INTO plan_menu (id_day, id_eating, id_card_recipes) VALUES (?1, ?2, ?3)", {day, 1 + d % 4, dish});
        }
    }
    t.commit();
}

void BM_PlanMenuAgainstNorms(benchmark::State& state) {
    test::FreshDatabase fresh;
    dao::Database& db = fresh.db();
    fill(db);
    size_t rows = 0;
    for (auto _ : state) {
        // Both vectors start empty in each pass, so nothing carries over from the one before.
        std::vector<planmenu::PlannedProduct> planned;
        std::vector<planmenu::NormRow> wholeCycle;
        if (!planmenu::BuildPlanAnalysisTable(db, 1, planned, wholeCycle)) state.SkipWithError("the analysis failed");
        const auto upper = planmenu::WholeCycleView(wholeCycle);
        const auto lower = planmenu::NormsComplianceView(wholeCycle, planned, planmenu::kAllDays, planmenu::AnalysisDays(db, 1));
        rows = planned.size() + upper.size() + lower.size();
    }
    // The row total of the last pass, shown beside the time, makes a change in the amount of work
    // visible.
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_PlanMenuAgainstNorms)->Unit(benchmark::kMillisecond);

}  // namespace
