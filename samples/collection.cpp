// The recipe collection: its title, eater types with their menu type, technological cards and a
// plan-menu of ten days.
#include "data.h"
#include "samples.h"
#include "writer.h"

#include <vector>

namespace samples {
namespace {

const QString kAuthorFull = QStringLiteral("Сборник технологических карт блюд для детских дошкольных учреждений");
const QString kAuthorShort = QStringLiteral("Сборник 178");
const QString kSeason = QStringLiteral("(осенне-зимний)");

// One ingredient: a product, a nested card (by the package id of its recipe), or a comment.
struct Ingredient {
    enum Kind { Product, Card, Comment } kind = Product;
    QString name;      // product name, or the nested recipe's id
    QString gross, net;
    QString comment;
    QString mainCard;  // comments and variants: the main row's product
    bool variant = false;
};

struct Card {
    int id;
    QString name, number, category, culinary;
    QStringList outputs;  // per eater type, in the order of data::eaterTypes()
    QString fat, protein, carbohyd, calories;
    std::vector<std::pair<QString, QString>> vitamins;
    std::vector<Ingredient> ingredients;
};

Ingredient product(const QString& name, const QString& gross, const QString& net) {
    return {Ingredient::Product, name, gross, net, {}, {}, false};
}
Ingredient nested(int recipeId, const QString& gross) {
    return {Ingredient::Card, QString::number(recipeId), gross, gross, {}, {}, false};
}

// The sample cards. The soup with croutons holds the soup, which holds the broth: a card nested
// twice, placed before the card it holds.
std::vector<Card> sampleCards() {
    Ingredient potatoComment{Ingredient::Comment, {}, "0", "0", "Картофель нарезать кубиками", "Картофель", false};
    Ingredient appleVariant = product("Яблоки", "25", "22");
    appleVariant.variant = true;
    appleVariant.mainCard = QStringLiteral("Сухофрукты (смесь)");
    return {
        {1, "Каша манная молочная", "1", "Каши", "Варка", {"150", "200", "250"}, "4,9", "3,5", "16,4", "118",
         {{"C", "0,5"}, {"B1", "0,04"}, {"PP", "0,1"}},
         {product("Молоко 3,2%", "140", "140"), product("Крупа манная", "20", "20"), product("Сахар", "5", "5"),
          product("Масло сливочное", "4", "4"), product("Соль йодированная", "1", "1")}},
        {2, "Бульон куриный", "2", "Полуфабрикаты", "Варка", {"150", "200", "250"}, "1,2", "2,1", "0,3", "20", {},
         {product("Курица", "60", "52"), product("Морковь", "5", "4"), product("Лук репчатый", "5", "4"),
          product("Вода питьевая", "250", "250")}},
        {4, "Суп картофельный с гренками", "4", "Первые блюда", "Варка", {"150", "200", "250"}, "2,5", "1,8", "9,6", "66",
         {{"C", "3,1"}}, {nested(3, "180"), product("Хлеб пшеничный", "10", "10"), product("Масло сливочное", "1", "1")}},
        {3, "Суп картофельный на курином бульоне", "3", "Первые блюда", "Варка", {"150", "200", "250"}, "1,4", "1,6",
         "7,2", "45", {{"C", "4,2"}},
         {nested(2, "150"), product("Картофель", "67", "50"), potatoComment, product("Морковь", "10", "8"),
          product("Лук репчатый", "6", "5"), product("Соль йодированная", "1", "1")}},
        {5, "Хлеб пшеничный", "5", "Хлеб", "Без обработки", {"30", "40", "50"}, "3,2", "8,1", "48,8", "259", {},
         {product("Хлеб пшеничный", "40", "40")}},
        {6, "Чай с сахаром", "6", "Напитки", "Варка", {"150", "180", "200"}, "0", "0,1", "5,1", "21", {},
         {product("Чай черный", "0,5", "0,5"), product("Сахар", "5", "5"), product("Вода питьевая", "180", "180")}},
        {7, "Компот из сухофруктов", "7", "Напитки", "Варка", {"150", "180", "200"}, "0", "0,2", "12,5", "51",
         {{"C", "0,3"}},
         {product("Сухофрукты (смесь)", "20", "20"), appleVariant, product("Сахар", "10", "10"),
          product("Вода питьевая", "190", "190")}},
    };
}

// Generated cards for the benchmark: plain cards of four products; every tenth one holds the card
// before it.
std::vector<Card> extraCards(int count) {
    static const QStringList names = {"Молоко 3,2%", "Крупа рисовая", "Морковь", "Картофель", "Сахар", "Яблоки", "Курица"};
    std::vector<Card> cards;
    for (int i = 0; i < count; ++i) {
        const int id = 1000 + i;
        Card c{id, QStringLiteral("Блюдо %1").arg(id), QString::number(id), "Вторые блюда", "Тушение",
               {"100", "150", "200"}, "2", "3", "10", "80", {{"C", "1,5"}}, {}};
        for (int k = 0; k < 4; ++k) c.ingredients.push_back(product(names[(i + k) % names.size()], "25", "20"));
        if (i % 10 == 9) c.ingredients.push_back(nested(id - 1, "50"));
        cards.push_back(c);
    }
    return cards;
}

void writeProductDescription(DocWriter& d, const data::Product& p) {
    d.open("product");
    d.open("ed_izmer");
    const auto& units = data::units();
    QString koef = QStringLiteral("1");
    for (const auto& u : units)
        if (u.name == p.unit) koef = u.koef;
    d.texts({{"ename", p.unit}, {"koef", koef}});
    d.close();
    d.texts({{"product_group", p.group}, {"fat", p.fat}, {"protein", p.protein}, {"carbohyd", p.carbohyd},
             {"calories", p.calories}, {"time_storage", p.timeStorage}, {"time_period", p.timePeriod},
             {"schif", p.code}, {"plpris", p.price}, {"rule_okr", p.rounding}, {"procNe", p.inedible}});
    for (const auto& v : p.vitamins) d.text(v.shortName, v.quantity);
    d.close();
}

void writeIngredient(DocWriter& d, const Ingredient& i, const std::vector<Card>& cards) {
    d.open("ingredient");
    d.texts({{"isCard", i.kind == Ingredient::Card ? "1" : "0"}, {"isComment", i.kind == Ingredient::Comment ? "1" : "0"},
             {"isVariant", i.variant ? "1" : "0"}});
    if (i.kind == Ingredient::Comment || i.variant) d.text("MainCard", i.mainCard);
    if (i.kind == Ingredient::Product) {
        d.text("name", i.name);
        writeProductDescription(d, data::product(i.name));
    } else if (i.kind == Ingredient::Card) {
        d.text("name", i.name);
        for (const Card& c : cards)
            if (QString::number(c.id) == i.name) d.texts({{"Vloj_Number", c.number}, {"Vloj_Numrec", c.number}});
    }
    d.texts({{"brutto", i.gross}, {"netto", i.net}, {"brutto2", i.gross}, {"netto2", i.net}, {"vih_kol", "0"},
             {"comment", i.comment}});
    d.close();
}

void writeCard(DocWriter& d, const Card& c, const std::vector<Card>& cards) {
    d.open("recipe");
    d.texts({{"id", QString::number(c.id)}, {"name", c.name}, {"number", c.number}, {"numrec", c.number},
             {"type", c.category}, {"sub-type", c.culinary}});
    d.element("author", {{"id", "1"}, {"namev", kAuthorFull}, {"namesh", kAuthorShort}});
    const auto& eaters = data::eaterTypes();
    for (size_t k = 0; k < eaters.size(); ++k) {
        d.element("weight", {{"type", eaters[k].shortName}, {"period", "1"}, {"output1", c.outputs.value(int(k))},
                 {"output2", "0"}, {"output3", "0"}});
    }
    d.text("instructions", QStringLiteral("Приготовить блюдо «%1» по технологии сборника.").arg(c.name));
    d.text("orgocen", QStringLiteral("Внешний вид, вкус и запах свойственны блюду."));
    d.open("nutrition");
    d.texts({{"fat", c.fat}, {"protein", c.protein}, {"carbohyd", c.carbohyd}, {"calories", c.calories}});
    for (const auto& [shortName, quantity] : c.vitamins) d.text(shortName, quantity);
    d.close();
    for (const Ingredient& i : c.ingredients) writeIngredient(d, i, cards);
    d.close();
}

void writeEaterTypes(DocWriter& d) {
    for (const auto& e : data::eaterTypes()) {
        d.open("type_eating");
        d.texts({{"shname", e.shortName}, {"ename", e.name}, {"status", e.allowance}});
        d.element("type_menu", {{"tname", kMenuTypeName}, {"status", "2"}, {"sumdolpotr", "100"}, {"sezon", "1"}});
        d.texts({{"pes", e.staff}, {"kod", e.code}, {"SanPinTip", "1"}});
        d.close();
    }
}

// A ten-day plan: breakfast of porridge, tea and bread; lunch of a soup, bread and compote.
void writePlans(DocWriter& d, const std::vector<Card>& cards) {
    auto card = [&](int id) -> const Card& {
        for (const Card& c : cards)
            if (c.id == id) return c;
        return cards.front();
    };
    d.open("plans");
    for (int day = 1; day <= kPlanDays; ++day) {
        const std::pair<const char*, int> dishes[] = {
            {"Завтрак", 1}, {"Завтрак", 6}, {"Завтрак", 5}, {"Обед", day % 2 ? 3 : 4}, {"Обед", 5}, {"Обед", 7}};
        for (const auto& [meal, id] : dishes) {
            const Card& c = card(id);
            d.open("planStr");
            d.text("type_menu_Name", kMenuTypeName + QStringLiteral(" Сезон: ") + kSeason);
            d.open("day");
            d.text("dname", QStringLiteral("День %1").arg(day));
            d.close();
            d.open("eating");
            QString time;
            for (const auto& m : data::meals())
                if (m.name == QString::fromUtf8(meal)) time = m.time;
            d.texts({{"ename", QString::fromUtf8(meal)}, {"time", time}});
            d.close();
            d.open("type_meal");
            d.text("tname", c.category);
            d.close();
            d.element("cards", {{"cname", c.name}, {"number", c.number}, {"numrec", c.number}});
            d.close();
        }
    }
    d.close();
}

}  // namespace

QByteArray collectionDocument(const DocumentOptions& options) {
    std::vector<Card> cards = sampleCards();
    for (const Card& c : extraCards(options.extraCards)) cards.push_back(c);
    DocWriter d(options.declaration);
    d.open(options.root);
    if (options.rootAttribute) d.attribute("version", "1");
    d.texts({{"name", options.title}, {"description", options.secondText}});
    writeEaterTypes(d);
    for (const Card& c : cards) writeCard(d, c, cards);
    if (options.plans) writePlans(d, cards);
    d.close();
    return d.finish();
}

}  // namespace samples
