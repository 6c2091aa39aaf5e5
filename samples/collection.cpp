// The recipe collection: its title, eater types with their menu type, technological cards and a
// plan-menu of ten days.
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
Ingredient comment(const QString& text, const QString& mainCard) {
    Ingredient i{Ingredient::CommentRow, {}, "0", "0", text, mainCard};
    i.gross2 = i.net2 = QStringLiteral("0");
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

// The sample cards. The soup with croutons holds the soup, which holds the broth: a card nested
// twice, placed before the card it holds.
std::vector<Card> sampleCards() {
    Ingredient potatoComment = comment("Картофель нарезать кубиками", "Картофель");
    Ingredient appleVariant = product("Яблоки", "25", "22");
    appleVariant.variant = true;
    appleVariant.mainCard = QStringLiteral("Сухофрукты (смесь)");
    return {
        card(1, "Каша манная молочная", "1", "Каши", "Варка", {"150", "200", "250"}, {"4,9", "3,5", "16,4", "118"},
         {{"C", "0,5"}, {"B1", "0,04"}, {"PP", "0,1"}},
         {product("Молоко 3,2%", "140", "140"), product("Крупа манная", "20", "20"), product("Сахар", "5", "5"),
          product("Масло сливочное", "4", "4"), product("Соль йодированная", "1", "1")}),
        card(2, "Бульон куриный", "2", "Полуфабрикаты", "Варка", {"150", "200", "250"}, {"1,2", "2,1", "0,3", "20"}, {},
         {product("Курица", "60", "52"), product("Морковь", "5", "4"), product("Лук репчатый", "5", "4"),
          product("Вода питьевая", "250", "250")}),
        card(4, "Суп картофельный с гренками", "4", "Первые блюда", "Варка", {"150", "200", "250"}, {"2,5", "1,8", "9,6", "66"},
         {{"C", "3,1"}}, {nested(3, "180"), product("Хлеб пшеничный", "10", "10"), product("Масло сливочное", "1", "1")}),
        card(3, "Суп картофельный на курином бульоне", "3", "Первые блюда", "Варка", {"150", "200", "250"}, {"1,4", "1,6",
         "7,2", "45"}, {{"C", "4,2"}},
         {nested(2, "150"), product("Картофель", "67", "50"), potatoComment, product("Морковь", "10", "8"),
          product("Лук репчатый", "6", "5"), product("Соль йодированная", "1", "1")}),
        card(5, "Хлеб пшеничный", "5", "Хлеб", "Без обработки", {"30", "40", "50"}, {"3,2", "8,1", "48,8", "259"}, {},
         {product("Хлеб пшеничный", "40", "40")}),
        card(6, "Чай с сахаром", "6", "Напитки", "Варка", {"150", "180", "200"}, {"0", "0,1", "5,1", "21"}, {},
         {product("Чай черный", "0,5", "0,5"), product("Сахар", "5", "5"), product("Вода питьевая", "180", "180")}),
        card(7, "Компот из сухофруктов", "7", "Напитки", "Варка", {"150", "180", "200"}, {"0", "0,2", "12,5", "51"},
         {{"C", "0,3"}},
         {product("Сухофрукты (смесь)", "20", "20"), appleVariant, product("Сахар", "10", "10"),
          product("Вода питьевая", "190", "190")}),
    };
}

// Generated cards for the benchmark: plain cards of four products; every tenth one holds the card
// before it.
std::vector<Card> extraCards(int count) {
    static const QStringList names = {"Молоко 3,2%", "Крупа рисовая", "Морковь", "Картофель", "Сахар", "Яблоки", "Курица"};
    std::vector<Card> cards;
    for (int i = 0; i < count; ++i) {
        const int id = 1000 + i;
        Card c = card(id, QStringLiteral("Блюдо %1").arg(id), QString::number(id), "Вторые блюда", "Тушение",
                      {"100", "150", "200"}, {"2", "3", "10", "80"}, {{"C", "1,5"}}, {});
        for (int k = 0; k < 4; ++k) c.ingredients.push_back(product(names[(i + k) % names.size()], "25", "20"));
        if (i % 10 == 9) c.ingredients.push_back(nested(id - 1, "50"));
        cards.push_back(c);
    }
    return cards;
}

// A ten-day plan: breakfast of porridge, tea and bread; lunch of a soup, bread and compote.
std::vector<package::PlanEntry> samplePlan(const std::vector<Card>& cards) {
    auto card = [&](int id) -> const Card& {
        for (const Card& c : cards)
            if (c.id == id) return c;
        return cards.front();
    };
    std::vector<package::PlanEntry> plan;
    for (int day = 1; day <= kPlanDays; ++day) {
        const std::pair<const char*, int> dishes[] = {
            {"Завтрак", 1}, {"Завтрак", 6}, {"Завтрак", 5}, {"Обед", day % 2 ? 3 : 4}, {"Обед", 5}, {"Обед", 7}};
        for (const auto& [meal, id] : dishes) {
            const Card& c = card(id);
            QString time;
            for (const auto& m : data::meals())
                if (m.name == QString::fromUtf8(meal)) time = m.time;
            plan.push_back({kMenuTypeName + QStringLiteral(" Сезон: ") + kSeason, QStringLiteral("День %1").arg(day),
                            QString::fromUtf8(meal), time, c.category, c.name, c.number, c.numrec});
        }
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
    collection.cards = sampleCards();
    for (const Card& c : extraCards(options.extraCards)) collection.cards.push_back(c);
    collection.withPlans = options.plans;
    if (options.plans) collection.plan = samplePlan(collection.cards);
    return package::collectionDocument(collection, {options.declaration, options.root, options.rootAttribute});
}

}  // namespace samples
