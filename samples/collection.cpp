// The recipe collection: its title, eater types with their menu type, technological cards and a
// plan-menu of ten days, as the data files give them.
#include "data.h"
#include "samples.h"

#include <vector>

namespace samples {
namespace {

const QString kAuthorFull = QStringLiteral("Сборник технологических карт блюд для детских дошкольных учреждений");
const QString kAuthorShort = QStringLiteral("Сборник 178");
const QString kSeason = QStringLiteral("(осенне-зимний)");

namespace package = newdatabase::package;
using package::Card;
using package::Ingredient;

Ingredient product(const QString& name, const QString& gross, const QString& net) {
    Ingredient i{Ingredient::ProductRow, name, gross, net};
    i.product = data::product(name);
    i.gross2 = gross;
    i.net2 = net;
    return i;
}
Ingredient nested(int recipeId, const QString& gross) {
    Ingredient i{Ingredient::CardRow, QString::number(recipeId), gross, gross};
    i.gross2 = i.net2 = gross;
    return i;
}
// A card as the collection writes it: its recipe number is its number, and its technology and
// assessment are the collection's common texts.
Card card(int id, const QString& name, const QString& number, const QString& category, const QString& culinary,
          const QStringList& outputs, const QStringList& nutrients, std::vector<std::pair<QString, QString>> vitamins,
          std::vector<Ingredient> ingredients) {
    std::vector<package::Weight> weights;
    const auto& eaters = data::eaterTypes();
    for (size_t k = 0; k < eaters.size(); ++k) weights.push_back({eaters[k].shortName, outputs.value(int(k))});
    return {id, name, number, number, category, culinary, weights, nutrients.value(0), nutrients.value(1),
            nutrients.value(2), nutrients.value(3), std::move(vitamins), std::move(ingredients),
            QStringLiteral("Приготовить блюдо «%1» по технологии сборника.").arg(name),
            QStringLiteral("Внешний вид, вкус и запах свойственны блюду.")};
}

// A recipe row of the data files as the collection writes it: gross and net per 100 g of the
// dish, and as written, for the card's base output ("vih_kol").
Ingredient ingredient(const data::SampleCard& c, const data::RecipeRow& row) {
    const double per100 = 100 / c.baseOutput;
    const QString gross = data::packageNumber(row.gross * per100), net = data::packageNumber(row.net * per100);
    Ingredient i;
    switch (row.kind) {
    case data::RecipeRow::ProductRow:
    case data::RecipeRow::VariantRow:
        i = product(row.name, gross, net);
        i.variant = row.kind == data::RecipeRow::VariantRow;
        if (i.variant) i.mainCard = row.mainProduct;
        break;
    case data::RecipeRow::CardRow: i = {Ingredient::CardRow, row.name, gross, net}; break;
    case data::RecipeRow::CommentRow: i = {Ingredient::CommentRow, {}, gross, net, row.comment, row.mainProduct}; break;
    }
    i.gross2 = data::packageNumber(row.gross);
    i.net2 = data::packageNumber(row.net);
    i.outputQuantity = data::packageNumber(c.baseOutput);
    return i;
}

// The cards of the data files, with their composition per 100 g computed from the recipe. The
// soup with croutons holds the soup, which holds the broth: a card nested twice, placed before
// the card it holds.
std::vector<Card> sampleCards() {
    std::vector<Card> cards;
    for (const data::SampleCard& c : data::cards()) {
        const data::Composition per100 = data::composition(c);
        std::vector<std::pair<QString, QString>> vitamins;
        for (const auto& [name, value] : per100.vitamins) vitamins.emplace_back(name, data::packageNumber(value, 3));
        std::vector<Ingredient> ingredients;
        for (const data::RecipeRow& row : c.recipe) ingredients.push_back(ingredient(c, row));
        cards.push_back(card(c.id, c.name, c.number, c.category, c.culinary, c.outputs,
                             {data::packageNumber(per100.fat, 2), data::packageNumber(per100.protein, 2),
                              data::packageNumber(per100.carbohyd, 2), data::packageNumber(per100.calories, 2)},
                             std::move(vitamins), std::move(ingredients)));
    }
    return cards;
}

// Generated cards for the benchmark: plain cards of four products; every tenth one holds the card
// before it.
std::vector<Card> extraCards(int count) {
    static const QStringList names = {"Молоко 3,2%", "Крупа рисовая", "Морковь", "Картофель", "Сахар", "Яблоки", "Курица"};
    std::vector<Card> cards;
    for (int i = 0; i < count; ++i) {
        const int id = 1000 + i;
        Card c = card(id, QStringLiteral("Блюдо %1").arg(id), QString::number(id), "Вторые блюда", "Тушение",
                      {"100", "150"}, {"2", "3", "10", "80"}, {{"C", "1,5"}}, {});
        for (int k = 0; k < 4; ++k) c.ingredients.push_back(product(names[(i + k) % names.size()], "25", "20"));
        if (i % 10 == 9) c.ingredients.push_back(nested(id - 1, "50"));
        cards.push_back(c);
    }
    return cards;
}

// The plan-menu of the data files, its days in order and each meal's dishes.
std::vector<package::PlanEntry> samplePlan(const std::vector<Card>& cards) {
    auto card = [&](int id) -> const Card& {
        for (const Card& c : cards)
            if (c.id == id) return c;
        return cards.front();
    };
    std::vector<package::PlanEntry> plan;
    for (const data::PlanRow& row : data::plan()) {
        const Card& c = card(row.card);
        QString time;
        for (const auto& m : data::meals())
            if (m.name == row.meal) time = m.time;
        plan.push_back({kMenuTypeName + QStringLiteral(" Сезон: ") + kSeason, QStringLiteral("День %1").arg(row.day), row.meal,
                        time, c.category, c.name, c.number, c.numrec});
    }
    return plan;
}

}  // namespace

QByteArray collectionDocument(const DocumentOptions& options) {
    package::Collection collection;
    collection.title = options.title;
    collection.secondText = options.secondText;
    collection.author = {QStringLiteral("1"), kAuthorFull, kAuthorShort};
    collection.menuTypeName = kMenuTypeName;
    collection.eaterTypes = data::eaterTypes();
    collection.units = data::units();
    if (options.sampleCards) collection.cards = sampleCards();
    for (const Card& c : extraCards(options.extraCards)) collection.cards.push_back(c);
    collection.withPlans = options.plans;
    if (options.plans) collection.plan = samplePlan(collection.cards);
    return package::collectionDocument(collection, {options.declaration, options.root, options.rootAttribute});
}

}  // namespace samples
