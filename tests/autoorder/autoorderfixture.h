#pragma once
// A stocked database with menu types, eater types, plan days, parameters and earlier orders,
// and a scripted window side for the automatic order.

#include "autoorder/autoorder.h"
#include "stockfixture.h"

#include <deque>
#include <utility>
#include <vector>

namespace autoordertest {

using stocktest::day;

class OrderDb : public stocktest::StockDb {
public:
    OrderDb();
    void settings(bool storeKeeping, bool autoWriteOffOff);
    long long menuType(const QString& name);
    long long eaterType(long long menuType, const QString& shortName, bool onAllowance = true);
    // A plan cycle of n days named "День 1".."День n"; returns their ids in order.
    std::vector<long long> cycle(long long menuType, int n);
    // Parameters of a menu type: one AVTZAK row and an eater row per (eater type, kol).
    long long parameters(long long menuType, int days, const std::vector<std::pair<long long, int>>& eaters,
                         long long store = 0);
    // An order with its link to the menu type's start day.
    long long order(const QDate& date, bool approved, long long menuType, long long startDay);
    void planMenuRow(long long dayId);

    // Dishes for the need: a card, its product and nested-dish lines (grams per 100 g of its
    // output), its portion for an eater type, and its place on a plan day.
    long long card(const QString& name);
    void productLine(long long card, long long product, double brutto, double netto = 0);
    void nestedLine(long long card, long long inner, double netto);
    void portion(long long card, long long eaterType, double grams);
    void planDish(long long dayId, long long card);
    // A product's rounding rule and planned price.
    void rule(long long product, const QVariant& ruleOkr, const QVariant& plannedPrice = {});
};

// The windows of a run, scripted: the day dialog answers from a queue (cancel when empty).
class ScriptUi : public autoorder::AutoOrderUi {
public:
    std::optional<long long> chooseDay(const autoorder::DayChoice& choice) override;
    void openDocument(int listCode, long long id) override { opened.emplace_back(listCode, id); }

    std::deque<std::optional<long long>> answers;
    std::vector<autoorder::DayChoice> asked;
    std::vector<std::pair<int, long long>> opened;
};

}  // namespace autoordertest
