// The standards documents, one per stay time: vitamin flags, replacements, eater types with their
// menu type and norms, meal times with their shares of the day's energy.
#include "data.h"
#include "samples.h"
#include "newdatabase/package/writer.h"

#include <cmath>

namespace samples {
namespace {

using newdatabase::package::DocWriter;

// Keeps one decimal even when it is zero, so 12 is written "12,0", where data::packageNumber would
// give "12".
QString number(double value) {
    return QString::number(std::round(value * 10) / 10, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Writes one type_eating section, in which each close() ends the innermost open section, so opens
// and closes must stay paired. meals must be the list for the same stayHours.
void writeEaterType(DocWriter& d, const data::EaterType& e, const QStringList& meals, int stayHours) {
    // The share applies to sumdolpotr, written as 80, 90 or 100, and to the food norms below. The
    // nutrient and vitamin norms are written unscaled.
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
    for (const data::Content& v : data::vitaminNorms(e.shortName)) {
        d.element("fnorms_vit", {{"kol", v.quantity}, {"shname", v.shortName}});
    }
    d.close();
    d.close();
    d.close();
    d.open("sobbluds");
    for (const data::DishVolume& v : data::dishVolumes()) {
        // Leaves out other eater types and meals outside the stay, such as supper for 9 hours.
        if (v.eater != e.shortName || !meals.contains(v.meal)) continue;
        d.element("sobblud", {{"objemmin", v.min}, {"objemmax", v.max}, {"ename", v.meal}});
    }
    d.close();
    d.open("normss");
    for (const data::FoodNorm& n : data::foodNorms()) {
        double grams = 0;
        for (const auto& [eater, value] : n.grams)
            if (eater == e.shortName) grams = value * stayShare;
        d.open("norms");
        d.text("norm", number(grams));
        d.text("gname", n.name);
        if (!n.product.isEmpty()) d.text("pname", n.product);
        // The shares of the meals add up to the norm.
        d.open("norms_points");
        // Starts from the norm rounded as it is written, and the last meal takes what the rounded
        // shares leave. For 50 g over six meals, five get 8.3 and the last gets 50 - 41.5 = 8.5;
        // rounding all six alike would give 49.8.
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

// The stay time decides the set of meals, which is passed to each eater type so that volumes, food
// shares and meal times cover the same ones.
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
    for (const data::Replacement& r : data::replacements()) {
        d.element("replace", {{"pname", r.product}, {"pname_replace", r.replacement}, {"pr_weight", r.grams},
                 {"repl_weight", r.replacementGrams}});
    }
    d.close();
    for (const auto& e : data::eaterTypes()) writeEaterType(d, e, meals, stayHours);
    d.open("rasps_calls");
    for (const auto& m : data::meals()) {
        // Meal times follow the order of meals.csv, while the food shares follow mealsOfStay();
        // only the names have to agree.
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
