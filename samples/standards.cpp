// The standards documents, one per stay time: vitamin flags, replacements, eater types with their
// menu type and norms, meal times with their shares of the day's energy.
#include "data.h"
#include "samples.h"
#include "newdatabase/package/writer.h"

#include <cmath>

namespace samples {
namespace {

using newdatabase::package::DocWriter;

// Food norms per day for a child of 3 to 7 years: a group or a single product, grams.
struct FoodNorm {
    const char* group;
    const char* product;
    double grams;
};
const FoodNorm kFoodNorms[] = {
    {"Молочные продукты", "Молоко 3,2%", 450}, {"Крупы", nullptr, 43},  {"Овощи", nullptr, 350},
    {"Хлеб", "Хлеб пшеничный", 80},           {"Жиры", nullptr, 21},   {"Сахар и кондитерские изделия", "Сахар", 40},
    {"Мясо и птица", "Курица", 60},            {"Фрукты и сухофрукты", nullptr, 185},
};

QString number(double value) {
    return QString::number(std::round(value * 10) / 10, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

void writeEaterType(DocWriter& d, const data::EaterType& e, const QStringList& meals, int stayHours) {
    const double stayShare = stayHours == 9 ? 0.8 : stayHours == 12 ? 0.9 : 1.0;
    d.open("type_eating");
    // The eater type's own fields come before its sections, which hold names of their own.
    d.texts({{"shname", e.shortName}, {"ename", e.name}, {"status", e.allowance}, {"pes", e.staff}, {"kod", e.code}});
    d.element("type_menu", {{"tname", kMenuTypeName}, {"status", "2"}, {"sumdolpotr", QString::number(int(stayShare * 100))},
             {"sezon", "1"}});
    d.open("fnorms");
    d.open("fnorm");
    d.texts({{"nfat", e.fat}, {"nprotein", e.protein}, {"ncarbohyd", e.carbohyd}, {"ncalories", e.calories}});
    d.open("fnorms_vits");
    const char* vitaminNorms[][2] = {{"B1", "0,9"}, {"B2", "1"}, {"C", "50"}, {"Ca", "900"}};
    for (const auto& v : vitaminNorms) {
        d.element("fnorms_vit", {{"kol", v[1]}, {"shname", v[0]}});
    }
    d.close();
    d.close();
    d.close();
    d.open("sobbluds");
    for (const QString& meal : meals) {
        d.element("sobblud", {{"objemmin", QString::number(int(150 * e.scale))}, {"objemmax", QString::number(int(250 * e.scale))},
                 {"ename", meal}});
    }
    d.close();
    d.open("normss");
    for (const FoodNorm& n : kFoodNorms) {
        const double grams = n.grams * e.scale * stayShare;
        d.open("norms");
        d.text("norm", number(grams));
        d.text("gname", QString::fromUtf8(n.group));
        if (n.product) d.text("pname", QString::fromUtf8(n.product));
        // The shares of the meals add up to the norm.
        d.open("norms_points");
        double rest = std::round(grams * 10) / 10;
        for (int i = 0; i < meals.size(); ++i) {
            const double share = i + 1 == meals.size() ? rest : std::round(grams / meals.size() * 10) / 10;
            rest -= share;
            d.element("norms_point", {{"ename", meals[i]}, {"kol", number(share)}});
        }
        d.close();
        d.close();
    }
    d.close();
    d.close();
}

}  // namespace

QByteArray standardsDocument(int stayHours) {
    const QStringList meals = data::mealsOfStay(stayHours);
    DocWriter d(true);
    d.open("entities");
    d.texts({{"sanpin", kLegalAct}, {"time", QString::number(stayHours)}});
    d.open("vitamins");
    for (const auto& v : data::vitamins()) {
        d.element("vitamin", {{"vname", v.name}, {"ispCard", v.inCalculations}});
    }
    d.close();
    d.open("replaces");
    const char* replacements[][4] = {{"Курица", "Яйцо куриное", "100", "250"}, {"Яблоки", "Сухофрукты (смесь)", "100", "25"}};
    for (const auto& r : replacements) {
        d.element("replace", {{"pname", r[0]}, {"pname_replace", r[1]}, {"pr_weight", r[2]}, {"repl_weight", r[3]}});
    }
    d.close();
    for (const auto& e : data::eaterTypes()) writeEaterType(d, e, meals, stayHours);
    d.open("rasps_calls");
    for (const auto& m : data::meals()) {
        if (!meals.contains(m.name)) continue;
        d.open("rasps_call");
        d.element("eating", {{"ename", m.name}, {"time", m.time}});
        d.texts({{"status", "false"}, {"proz1", QString::number(m.energyShare)},
                 {"proz2", QString::number(m.energyShare)}, {"vidTipDovl", "false"}});
        d.close();
    }
    d.close();
    d.close();
    return d.finish();
}

}  // namespace samples
