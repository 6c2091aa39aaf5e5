// The need of each menu type, the shortage against the stock left, and the order document: the
// last stages of the composition.

#include "autoorder/autoorder.h"

#include "calc/recipes.h"
#include "calc/season.h"
#include "shell/listcodes.h"
#include "shell/numbering.h"
#include "shell/utilities.h"
#include "stock/documents.h"
#include "stock/prices.h"
#include "shell/startupsettings.h"

#include <map>

namespace autoorder {

namespace {

// Quantities are sums and quotients of stored decimals; the binary noise they carry must not
// tip a ceiling to the next whole unit (2.0000000001 would be ordered as 3).
double clean(double x) { return dao::roundHalfEven(x, 9); }

// Decimals of a need by a product's rounding rule; rule 1 (whole units) is a ceiling instead.
int needDecimals(int rule) {
    switch (rule) {
    case 0: return 5;
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    default: return 4;
    }
}

// One dish planned on a chosen day for one eater type on allowance, with its eaters.
struct PlannedPortion {
    qint64 card = 0;
    double output = 0;  // grams of one portion for the eater type
    qint64 eaterType = 0;
    qint64 eaters = 0;
};

std::vector<PlannedPortion> plannedPortions(dao::Database& db, const ChosenDay& day) {
    calc::IdSet days(day.planDays.begin(), day.planDays.end());
    // A dish planned twice (at two meals or on two days) counts twice.
    auto rs = db.openRecordset(
        QStringLiteral("SELECT pm.id_card_recipes, o.output1, t.id, ap.kol FROM AVTZAK a "
                       "JOIN AVTZAK_POINT ap ON ap.IDAvt = a.IDAvt JOIN type_eating t ON t.id = ap.id_type_eating "
                       "JOIN output o ON o.id_type_eating = t.id JOIN plan_menu pm ON pm.id_card_recipes = o.id_card_recipe "
                       "WHERE a.id_type_menu = ?1 AND t.status = -1 AND pm.id_day IN (SELECT value FROM json_each(?2)) "
                       "ORDER BY a.IDAvt, ap.IDAP, pm.id, o.id"),
        {day.menuTypeId, calc::idList(days)});
    std::vector<PlannedPortion> portions;
    for (; !rs->eof(); rs->moveNext())
        portions.push_back({rs->value(0).toLongLong(), calc::num(rs->value(1)), rs->value(2).toLongLong(),
                            rs->value(3).toLongLong()});
    return portions;
}

// The store of the menu type's parameters; 0 for all stores.
long long parameterStore(dao::Database& db, long long menuTypeId) {
    return db.scalar(QStringLiteral("SELECT id_storge FROM AVTZAK WHERE id_type_menu = ?1 ORDER BY IDAvt LIMIT 1"), {menuTypeId})
        .toLongLong();
}

long long lowestStore(dao::Database& db) { return db.scalar(QStringLiteral("SELECT min(IDSS) FROM STORAGES")).toLongLong(); }

long long wholeKoef(double koef) { return static_cast<long long>(dao::roundHalfEven(koef)); }

// A row of today's stock as the run has left it.
struct StockRow {
    long long id = 0;  // 0 for a row this stage adds
    long long product = 0, store = 0, unit = 0;
    double grams = 0;
    bool shortage = false;
    bool changed = false;
    QString name;
    long long koef = 0;
};

std::vector<StockRow> stockOfNeededProducts(dao::Database& db) {
    std::vector<StockRow> rows;
    // The order in which stock is drawn on: by store, then by row.
    auto rs = db.openRecordset(QStringLiteral("SELECT IDosvrem, pid, idss, id_ed_izmer, osted, bolll FROM VREM_OS "
                                              "WHERE pid IN (SELECT pid FROM VREM_TAB_KOL) ORDER BY idss, IDosvrem"));
    for (; !rs->eof(); rs->moveNext())
        rows.push_back({rs->value(0).toLongLong(), rs->value(1).toLongLong(), rs->value(2).toLongLong(),
                        rs->value(3).toLongLong(), calc::num(rs->value(4)), rs->value(5).toLongLong() != 0, false, QString(), 0});
    return rows;
}

// Takes need grams out of the matching rows: positive rows in order give what they hold, a
// deficit goes onto the first row, and the rounded remainder lands on the last row drawn on, so
// the rows add up to it.
void drawOn(std::vector<StockRow*>& rows, double need, double remainder) {
    StockRow* holder = rows.front();
    for (StockRow* r : rows) {
        if (need <= 0) break;
        if (r->grams <= 0) continue;
        const double taken = std::min(r->grams, need);
        r->grams -= taken;
        need -= taken;
        r->changed = true;
        holder = r;
    }
    if (need > 0) {
        rows.front()->grams -= need;
        holder = rows.front();
    }
    double sum = 0;
    for (const StockRow* r : rows) sum += r->grams;
    holder->grams = clean(holder->grams + remainder - sum);
    holder->changed = true;
}

void writeStockBack(dao::Database& db, const std::vector<StockRow>& rows) {
    std::vector<QVariantList> updates, inserts;
    for (const StockRow& r : rows) {
        if (r.id && r.changed)
            updates.push_back({r.grams, r.shortage ? -1 : 0, r.id});
        else if (!r.id)
            inserts.push_back({r.product, r.store, r.name, r.grams, r.koef, r.unit});
    }
    db.executeEach(QStringLiteral("UPDATE VREM_OS SET osted = ?1, bolll = ?2 WHERE IDosvrem = ?3"), updates);
    db.executeEach(QStringLiteral("INSERT INTO VREM_OS (pid, idss, pname, osted, bolll, koef, id_ed_izmer) "
                                  "VALUES (?1, ?2, ?3, ?4, -1, ?5, ?6)"),
                   inserts);
}

// A line's price per unit of its own unit: the last delivery's price per gram times the unit's
// grams; without one (or at 0) the planned price; else 0.
double linePrice(const dao::Recordset& rs) {
    const auto perGram = calc::optNum(rs.value(QStringLiteral("per_gram")));
    const auto koef = calc::optNum(rs.value(QStringLiteral("koef")));
    double price = perGram && koef ? dao::roundHalfEven(*perGram * *koef, 6) : 0;
    if (price == 0) price = calc::num(rs.value(QStringLiteral("plpris")));
    return price;
}

// The decimals of an order quantity: the rule less one, 3 for rule 0; none without a rule.
int orderDecimals(const QVariant& ruleOkr) { return calc::optNum(ruleOkr) ? calc::roundingDecimals(ruleOkr) : 0; }

}  // namespace

double PortionGrams(double grams, const QVariant& ruleOkr) {
    const auto rule = calc::optNum(ruleOkr);
    if (!rule) return dao::roundHalfEven(grams, 4);
    if (int(*rule) == 1) return shell::RoundUp(clean(grams), 0);
    return dao::roundHalfEven(grams, needDecimals(int(*rule)));
}

double NeedUnits(double grams, long long eaters, double koef, const QVariant& ruleOkr) {
    const int rule = int(calc::optNum(ruleOkr).value_or(0));
    const double units = clean(grams * double(eaters) / koef);
    // Whole units are a ceiling, so that the order covers the need (4.5 units order 5).
    if (rule == 1) return shell::RoundUp(units, 0);
    // A need that rounds to 0 takes the decimals of the following rules in turn (rule 3: 2, then
    // 4), never more than 4.
    for (int r = rule; r <= 4; ++r)
        if (const double v = dao::roundHalfEven(units, needDecimals(r)); v != 0) return v;
    return dao::roundHalfEven(units, needDecimals(5));
}

void FillNeedPerProduct(dao::Database& db, calc::Expansion& expansion, const ChosenDay& day, const QDate& today) {
    db.execute(QStringLiteral("DELETE FROM VREM_TAB_KOL"));
    const long long store = parameterStore(db, day.menuTypeId);
    const auto portions = plannedPortions(db, day);
    calc::IdSet cards;
    for (const PlannedPortion& p : portions) cards.insert(p.card);
    expansion.recipes().load(cards);
    std::vector<calc::NeedRow> rows;
    for (const PlannedPortion& p : portions) {
        auto expanded = expansion.ExpandRecipePlan(p.card, p.output, p.eaterType, p.eaters);
        rows.insert(rows.end(), expanded.begin(), expanded.end());
    }
    calc::IdSet products;
    for (const calc::NeedRow& r : rows) products.insert(r.product);
    const bool seasonal = calc::SeasonalityOn(db);
    const calc::SeasonTable season = seasonal ? calc::SeasonTable(db, products) : calc::SeasonTable();
    std::map<qint64, double> totals;  // by product id
    for (const calc::NeedRow& r : rows) {
        const calc::ProductInfo* p = expansion.products().find(r.product);
        if (!p || !p->hasUnit) continue;  // a product without a unit has nothing to order in
        const double koef = calc::gramsPerUnit(p->koef, p->name);
        double grams = PortionGrams(r.grams, p->ruleOkr);
        if (seasonal) grams = season.adjust(today, r.product, grams);
        totals[r.product] += NeedUnits(grams, r.eaters, koef, p->ruleOkr);
    }
    std::vector<QVariantList> needRows;
    for (const auto& [product, total] : totals) {
        const calc::ProductInfo& p = *expansion.products().find(product);
        needRows.push_back({product, p.name.left(255), clean(total), wholeKoef(*p.koef), p.unitId, store});
    }
    db.executeEach(QStringLiteral("INSERT INTO VREM_TAB_KOL (pid, pname, kol, koef, eid, idss_verm) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
                   needRows);
}

void TakeNeedFromStock(dao::Database& db) {
    std::vector<StockRow> stock = stockOfNeededProducts(db);
    const long long anyStore = lowestStore(db);  // where stock of "all stores" that never existed goes
    std::vector<QVariantList> shortages;
    auto needs = db.openRecordset(QStringLiteral(
        "SELECT k.pid, k.pname, k.kol, k.eid, k.idss_verm, e.koef, p.rule_okr FROM VREM_TAB_KOL k "
        "LEFT JOIN ed_izmer e ON e.id = k.eid LEFT JOIN products p ON p.id = k.pid ORDER BY k.pid, k.IDtk"));
    for (; !needs->eof(); needs->moveNext()) {
        if (needs->value(2).isNull()) continue;
        const long long product = needs->value(0).toLongLong(), unit = needs->value(3).toLongLong();
        const long long store = needs->value(4).toLongLong();
        const QString name = needs->value(1).toString();
        const double need = calc::num(needs->value(2));
        const double koef = calc::gramsPerUnit(calc::optNum(needs->value(5)), name);
        std::vector<StockRow*> matching;
        double grams = 0;
        bool alreadyShort = false;
        for (StockRow& r : stock)
            if (r.product == product && r.unit == unit && (store == 0 || r.store == store)) {
                matching.push_back(&r);
                grams += r.grams;
                alreadyShort = alreadyShort || r.shortage;
            }
        const double left = clean(grams / koef - need);
        if (left < 0)
            // Once a product has run short in the run, every later need of it is ordered whole.
            shortages.push_back({product, unit, alreadyShort ? need : -left, store});
        const double remainder = shell::RoundUp(left * koef, calc::roundingDecimals(needs->value(6)));
        if (matching.empty()) {
            if (left < 0)
                stock.push_back({0, product, store ? store : anyStore, unit, remainder, true, true, name.left(255),
                                 wholeKoef(koef)});
            continue;
        }
        drawOn(matching, clean(need * koef), remainder);
        if (left < 0)
            for (StockRow* r : matching) r->shortage = r->changed = true;
    }
    db.executeEach(QStringLiteral("INSERT INTO VREM_TAB (id_product, id_ed_izmer, quantity, idss) VALUES (?1, ?2, ?3, ?4)"),
                   shortages);
    writeStockBack(db, stock);
}

std::optional<long long> WriteOrder(dao::Database& db, const std::vector<ChosenDay>& chosen, const QDate& today) {
    const stock::BalanceQuery deliveries{today, 0, -1, false};
    auto lines = db.openRecordset(
        QStringLiteral("SELECT g.id_product, g.id_ed_izmer, g.idss, g.q, p.rule_okr, p.plpris, e.koef, pr.per_gram "
                       "FROM (SELECT id_product, id_ed_izmer, idss, sum(quantity) AS q FROM VREM_TAB "
                       "GROUP BY id_product, id_ed_izmer, idss) AS g "
                       "LEFT JOIN products p ON p.id = g.id_product LEFT JOIN ed_izmer e ON e.id = g.id_ed_izmer "
                       "LEFT JOIN (%1) AS pr ON pr.id_product = g.id_product "
                       "ORDER BY g.id_product, g.id_ed_izmer, g.idss")
            .arg(stock::lastDeliveryPriceSql(deliveries, QStringLiteral("SELECT id_product FROM VREM_TAB"))),
        stock::balanceParams(deliveries));
    if (lines->eof()) return std::nullopt;
    // Approved and not yet delivered: the receipt's list of open orders offers it.
    db.execute(QStringLiteral("INSERT INTO orders (odate, \"№docum\", status, status1, sum) VALUES (?1, ?2, -1, 0, 0)"),
               {today, shell::NextDocumentNumber(shell::ListCodeOrders, today)});
    const long long orderId = db.lastInsertId();
    const long long defaultStore = lowestStore(db);
    // A file opened once since it was made has no quantity1 yet; its next open adds it.
    const bool secondQuantity = db.tableDef(QStringLiteral("order_point")).fieldIndex(QStringLiteral("quantity1")) >= 0;
    const QString insertLine = secondQuantity
        ? QStringLiteral("INSERT INTO order_point (id_product, id_orders, id_ed_izmer, cost, IDSS, quantity, quantity1) "
                         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6)")
        : QStringLiteral("INSERT INTO order_point (id_product, id_orders, id_ed_izmer, cost, IDSS, quantity) "
                         "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    std::vector<QVariantList> orderLines;
    for (; !lines->eof(); lines->moveNext()) {
        const double quantity = std::abs(shell::RoundUp(clean(calc::num(lines->value(3))), orderDecimals(lines->value(4))));
        const long long store = lines->value(2).toLongLong();
        orderLines.push_back({lines->value(0), orderId, lines->value(1), linePrice(*lines), store ? store : defaultStore, quantity});
    }
    db.executeEach(insertLine, orderLines);
    std::vector<QVariantList> links;
    for (const ChosenDay& day : chosen) links.push_back({day.menuTypeId, day.startDayId, orderId});
    db.executeEach(QStringLiteral("INSERT INTO ZAKAZ (id_type_menu, id_day, id_orders) VALUES (?1, ?2, ?3)"), links);
    stock::DocumentSum(db, stock::kOrderKind, orderId, shell::settings().RoundDigits);
    return orderId;
}

}  // namespace autoorder
