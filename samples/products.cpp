// The products document: vitamins, units, meals, culinary kinds, and products with their group,
// unit, composition, vitamin contents and seasonal losses.
#include "data.h"
#include "samples.h"
#include "writer.h"

namespace samples {

QByteArray productsDocument() {
    DocWriter d(true);
    d.open("entities");
    d.open("vitamins");
    for (const auto& v : data::vitamins()) {
        d.element("vitamin", {{"vname", v.name}, {"shname", v.shortName}, {"ispCard", v.inCalculations}});
    }
    d.close();
    d.open("ed_izmers");
    for (const auto& u : data::units()) {
        d.element("ed_izmer", {{"ename", u.name}, {"koef", u.koef}});
    }
    d.close();
    d.open("eatings");
    for (const auto& m : data::meals()) {
        d.element("eating", {{"ename", m.name}, {"time", m.time}});
    }
    d.close();
    d.open("type_culinarys");
    for (const QString& kind : data::culinaryKinds()) {
        d.open("type_culinary");
        d.text("cname", kind);
        d.close();
    }
    d.close();
    d.open("products");
    for (const auto& p : data::products()) {
        d.open("product");
        // The product's own name comes before its group, whose child is also called pname.
        d.texts({{"pname", p.name}, {"fat", p.fat}, {"protein", p.protein}, {"carbohyd", p.carbohyd},
                 {"calories", p.calories}, {"time_storage", p.timeStorage}, {"time_period", p.timePeriod},
                 {"schif", p.code}, {"plpris", p.price}, {"rule_okr", p.rounding}, {"procNe", p.inedible},
                 {"ename", p.unit}});
        d.open("products_group");
        d.text("pname", p.group);
        d.close();
        d.texts({{"trueVit", "false"}, {"trueLak", "false"}});
        d.open("vitamin_quantitys");
        for (const auto& c : p.vitamins) {
            d.element("vitamin_quantity", {{"quantity", c.quantity}, {"shname", c.shortName}});
        }
        d.close();
        d.open("sezons");
        for (const auto& s : p.seasons) {
            d.element("sezon", {{"day_n", s.dayFrom}, {"mes_n", s.monthFrom}, {"day_o", s.dayTo}, {"mes_o", s.monthTo},
                     {"proz", s.loss}});
        }
        d.close();
        d.close();
    }
    d.close();
    d.close();
    return d.finish();
}

}  // namespace samples
