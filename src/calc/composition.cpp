/*
 * Works out a card's composition by walking its recipe down through nested dishes, summing what
 * the products bring per card met, then reducing each sum by that card's own losses and adding the
 * results up. The constructors read recipes, cards, losses and products once; recalc then works
 * from memory and writes its result in one transaction. Sums are built from product rows, not from
 * the stored composition of nested cards, so cards can be recalculated in any order. The position
 * of a vitamin in vitamins_ is its index in every vitamin array.
 */
#include "calc/composition.h"

namespace calc {

namespace {

// A sum of 200 with a loss of 10 percent leaves 180.
double reduced(double sum, double lossPercent) { return sum * (100 - lossPercent) / 100; }

}  // namespace

std::vector<CompositionVitamin> CompositionVitamins(dao::Database& db) {
    std::vector<CompositionVitamin> vitamins;
    for (auto rs = db.openRecordset(QStringLiteral("SELECT id, shname FROM vitamin WHERE ispCard = -1 ORDER BY id"));
         !rs->eof(); rs->moveNext())
        vitamins.push_back({rs->value(0).toLongLong(), rs->value(1).toString()});
    return vitamins;
}

std::map<qint64, ProductComposition> ProductCompositions(dao::Database& db, const IdSet& ids) {
    std::map<qint64, ProductComposition> products;
    // A procNe of 20 gives an edible part of (100 - 20) / 100 = 0.8; Null counts as 0 and leaves
    // the whole product edible.
    for (auto rs = db.openRecordset(QStringLiteral("SELECT id, fat, protein, carbohyd, calories, procNe FROM products "
                                                   "WHERE id IN (SELECT value FROM json_each(?1))"),
                                    {idList(ids)});
         !rs->eof(); rs->moveNext())
        products[rs->value(0).toLongLong()] = {num(rs->value(1)), num(rs->value(2)), num(rs->value(3)),
                                               num(rs->value(4)), (100 - num(rs->value(5))) / 100, {}};
    for (auto rs = db.openRecordset(
             QStringLiteral("SELECT q.id_product, q.id_vitamin, q.quantity FROM vitamin_quantity AS q "
                            "JOIN vitamin AS v ON v.id = q.id_vitamin AND v.ispCard = -1 "
                            "WHERE q.id_product IN (SELECT value FROM json_each(?1)) ORDER BY q.id DESC"),
             {idList(ids)});
         !rs->eof(); rs->moveNext()) {
        // Read backwards so that the first row of a vitamin wins when a product holds two.
        const auto it = products.find(rs->value(0).toLongLong());
        // Each later row overwrites the former, and the descending order brings the lowest id
        // last. Rows without a product entry are passed over.
        if (it != products.end()) it->second.vitamins[rs->value(1).toLongLong()] = num(rs->value(2));
    }
    return products;
}

CompositionCalculator::CompositionCalculator(dao::Database& db, const IdSet& cards)
    : db_(db), recipes_(db), walker_(recipes_, false) {
    // Must precede loadData, which asks recipes_ for the cards and products it has met.
    recipes_.load(cards);
    loadData();
}

CompositionCalculator::CompositionCalculator(dao::Database& db) : db_(db), recipes_(db), walker_(recipes_, false) {
    recipes_.loadAll();
    loadData();
}

void CompositionCalculator::loadData() {
    vitamins_ = CompositionVitamins(db_);
    // The cards met: those asked for and every nested one.
    const QVariantList cards{idList(recipes_.cards())};
    auto cardRows = db_.openRecordset(
        QStringLiteral("SELECT id, pr_fat, pr_protein, pr_carbohyd, pr_calories, vih FROM card_recipes "
                       "WHERE id IN (SELECT value FROM json_each(?1))"),
        cards);
    for (; !cardRows->eof(); cardRows->moveNext()) {
        const qint64 id = cardRows->value(0).toLongLong();
        CardRow row{num(cardRows->value(1)), num(cardRows->value(2)), num(cardRows->value(3)),
                    num(cardRows->value(4)), optNum(cardRows->value(5)), {}};
        // The card has to be in the map before the loss rows are read, since those attach only to
        // cards found there.
        cards_[id] = row;
    }
    for (auto rs = db_.openRecordset(
             QStringLiteral("SELECT id_card_recipes, id_vitamin, kolpr FROM card_vitamin "
                            "WHERE id_card_recipes IN (SELECT value FROM json_each(?1)) ORDER BY IDcv DESC"),
             cards);
         !rs->eof(); rs->moveNext()) {
        // Read backwards so that the first row of a vitamin wins when a card holds two.
        const auto it = cards_.find(rs->value(0).toLongLong());
        // Kept as the raw variant: recalc counts a Null loss as 0, but store writes it back as
        // Null.
        if (it != cards_.end()) it->second.vitaminLoss[rs->value(1).toLongLong()] = rs->value(2);
    }
    products_ = ProductCompositions(db_, recipes_.productIds());
}

// The unreduced sums of every card met in the expansion of card: its own product rows and those
// of each nested dish, scaled to 100 g of card (rows of nested dishes rounded to 3 decimals).
std::map<qint64, CompositionCalculator::Sums> CompositionCalculator::cardSums(qint64 card) {
    std::map<qint64, Sums> sums;
    walker_.newRun();
    walker_.walk(card, {100, 100}, [&](const RecipeLine& line, const WalkStep& step) {
        const auto p = products_.find(line.product);
        if (p == products_.end()) return;  // a product that no longer exists brings nothing
        // The card's own rows count with their full net weight. A nested row of 7 g with a factor
        // of 33.33 weighs 7 * 33.33 / 100 = 2.3331, rounded to 2.333.
        const double w = step.depth == 0 ? line.netto : dao::roundHalfEven(line.netto * step.factors[0] / 100, 3);
        // Keyed by the card that holds the row, so a dish met several times gathers in one sum and
        // its losses are applied to that sum once.
        Sums& s = sums[step.card];
        s.vitamins.resize(vitamins_.size());
        const ProductComposition& pr = p->second;
        s.fat += pr.part(pr.fat, w);
        s.protein += pr.part(pr.protein, w);
        s.carbohyd += pr.part(pr.carbohyd, w);
        s.calories += pr.part(pr.calories, w);
        // Vitamins are rounded to 4 decimals after each addition, whereas the four sums above stay
        // unrounded until recalc.
        for (size_t k = 0; k < vitamins_.size(); ++k) {
            const auto q = pr.vitamins.find(vitamins_[k].id);
            if (q != pr.vitamins.end())
                s.vitamins[k] = dao::roundHalfEven(s.vitamins[k] + pr.part(q->second, w), 4);
        }
    });
    return sums;
}

QVector<double> CompositionCalculator::recalc(qint64 card) {
    const auto own = cards_.find(card);
    if (own == cards_.end()) return {};
    Sums total;
    total.vitamins.resize(vitamins_.size());
    // Each sum is reduced by the losses of its own card only: a nested dish with 10 g of fat and a
    // loss of 12 percent adds 8.8, whatever the outer card loses. Totals are rounded after each
    // addition, and the map's order by id keeps that sequence the same on every run.
    for (const auto& [k, s] : cardSums(card)) {
        // A card without an entry gets an empty one here, that is, no losses. Inserting into a
        // std::map leaves the iterator own valid.
        const CardRow& loss = cards_[k];
        total.fat = dao::roundHalfEven(total.fat + reduced(s.fat, loss.prFat), 2);
        total.protein = dao::roundHalfEven(total.protein + reduced(s.protein, loss.prProtein), 2);
        total.carbohyd = dao::roundHalfEven(total.carbohyd + reduced(s.carbohyd, loss.prCarbohyd), 2);
        total.calories = dao::roundHalfEven(total.calories + reduced(s.calories, loss.prCalories), 2);
        for (size_t v = 0; v < vitamins_.size(); ++v) {
            const auto l = loss.vitaminLoss.find(vitamins_[v].id);
            const double percent = l == loss.vitaminLoss.end() ? 0 : num(l->second);
            total.vitamins[v] = dao::roundHalfEven(total.vitamins[v] + reduced(s.vitamins[v], percent), 4);
        }
    }
    QVector<double> perOutput;
    store(card, total, own->second, perOutput);
    return perOutput;
}

void CompositionCalculator::store(qint64 card, const Sums& total, const CardRow& row, QVector<double>& perOutput) {
    // Without an output the values per output equal those per 100 g. With an output of 250, 4.2 g
    // of fat per 100 g becomes 10.5.
    const double v = row.vih.value_or(100);
    auto perVih = [v](double per100) { return dao::roundHalfEven(per100 * v / 100, 2); };
    // Protein comes before fat here, the order callers receive, while the UPDATE below binds fat
    // first; hence its indexes 1, 0, 2, 3.
    perOutput = {perVih(total.protein), perVih(total.fat), perVih(total.carbohyd), perVih(total.calories)};
    dao::Transaction trans(db_);
    db_.execute(QStringLiteral("UPDATE card_recipes SET fat = ?1, protein = ?2, carbohyd = ?3, calories = ?4, "
                               "fat_vih = ?5, protein_vih = ?6, carbohyd_vih = ?7, calories_vih = ?8 WHERE id = ?9"),
                {total.fat, total.protein, total.carbohyd, total.calories, perOutput[1], perOutput[0], perOutput[2],
                 perOutput[3], card});
    // With no vitamin taking part the card's vitamin rows are left untouched.
    if (!vitamins_.empty()) {
        // The losses come back from row.vitaminLoss, read by loadData before this delete. One row
        // per vitamin in the list is written, so duplicates of a vitamin disappear.
        db_.execute(QStringLiteral("DELETE FROM card_vitamin WHERE id_card_recipes = ?1"), {card});
        for (size_t k = 0; k < vitamins_.size(); ++k) {
            const auto loss = row.vitaminLoss.find(vitamins_[k].id);
            // The output is stored with the row, so that the card editor shows kol_vih as the
            // amount per output and does not divide it again when it saves.
            db_.execute(QStringLiteral("INSERT INTO card_vitamin (id_vitamin, id_card_recipes, kol, kol_vih, kolpr, vih) "
                                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
                        {vitamins_[k].id, card, total.vitamins[k], perVih(total.vitamins[k]),
                         loss == row.vitaminLoss.end() ? QVariant() : loss->second, qint64(std::llround(v))});
            perOutput << perVih(total.vitamins[k]);
        }
    }
    trans.commit();
}

// Loads the card with its nested dishes just for this call; for many cards one shared calculator
// saves the repeated reads.
QVector<double> RecalcTechCard(dao::Database& db, qint64 card) { return CompositionCalculator(db, {card}).recalc(card); }

}  // namespace calc
