/*
 * Works out how many grams and product units a day menu's dishes take, then either lists that need
 * beside the stock or posts it as an expense document. Both public functions go through lineNeeds,
 * which rounds each dish line in the product's unit, so the list and the posting rest on the same
 * per-line figures. They differ in scope: the list starts from the categories that have eaters on
 * the menu, the posting from the categories on allowance of the menu's type. The list only reads,
 * while the posting writes inside one transaction after the need has been computed.
 */
#include "requirement/daymenuneed.h"

#include "calc/common.h"
#include "calc/needs.h"
#include "requirement/posting.h"
#include "shell/numbering.h"
#include "stock/balance.h"
#include "stock/documents.h"
#include "stock/workcopy.h"
#include "shell/startupsettings.h"

#include <algorithm>
#include <map>

namespace requirement {

namespace {

struct ProductUnit {
    QString pname, ename;
    // Grams in one unit, e.g. 1000 for a kilogram: divides grams into units for the list and turns
    // rounded units back into grams for the posting.
    double koef = 0;
    QVariant rule;
};

// One dish line's need: grams for all the dish's eaters, and the same in the product's unit
// rounded by its rule.
struct LineNeed {
    long long category = 0;
    long long product = 0;
    double grams = 0;
    double units = 0;
};

struct Lines {
    std::vector<LineNeed> lines;
    std::map<long long, ProductUnit> products;
};

// The dish lines of the day menu for the categories, in the units of their products. A product
// without a unit row has no unit to be counted in and drops out.
Lines lineNeeds(dao::Database& db, long long dayMenuId, const std::vector<long long>& categories) {
    std::vector<calc::DayNeedRow> rows;
    calc::IdSet ids;
    for (long long category : categories)
        for (const calc::DayNeedRow& r : calc::DayMenuNeeds(db, dayMenuId, category)) {
            rows.push_back(r);
            ids.insert(r.product);
        }
    Lines out;
    // The ids travel as one JSON parameter, so a single query serves all the products however many
    // there are.
    for (dao::RecordsetPtr rs = db.openRecordset(QStringLiteral("SELECT p.id, p.pname, e.ename, e.koef, p.rule_okr FROM products AS p "
                                                                "JOIN ed_izmer AS e ON e.id = p.id_ed_izmer "
                                                                "WHERE p.id IN (SELECT value FROM json_each(?1))"),
                                                 {calc::idList(ids)});
         !rs->eof(); rs->moveNext())
        out.products[rs->value(0).toLongLong()] = {dao::valueText(rs->value(1)), dao::valueText(rs->value(2)),
                                                   calc::num(rs->value(3)), rs->value(4)};
    for (const calc::DayNeedRow& r : rows) {
        const auto unit = out.products.find(r.product);
        if (unit == out.products.end()) continue;
        // Throws for a unit without grams, so a product gets into the lines, and later code uses
        // its koef, only after passing this check.
        const double koef = calc::gramsPerUnit(calc::optNum(unit->second.koef), unit->second.pname);
        const double grams = r.kol1 * double(r.quantity);
        // With kol1 50 and 7 eaters, grams is 350; at 1000 grams per unit that is 0.35 before the
        // product's rule rounds it.
        out.lines.push_back({r.category, r.product, grams, calc::roundByRule(grams / koef, unit->second.rule)});
    }
    return out;
}

std::vector<long long> idsOf(dao::Database& db, const QString& sql, const QVariantList& params) {
    std::vector<long long> ids;
    for (dao::RecordsetPtr rs = db.openRecordset(sql, params); !rs->eof(); rs->moveNext()) ids.push_back(rs->value(0).toLongLong());
    return ids;
}

struct Category {
    QString shname;
    bool onAllowance = false;
};

std::map<long long, Category> categoriesOf(dao::Database& db, long long dayMenuId) {
    std::map<long long, Category> out;
    for (dao::RecordsetPtr rs = db.openRecordset(
             QStringLiteral("SELECT t.id, t.shname, t.status FROM type_eating AS t WHERE t.id IN (SELECT q.id_type_eating "
                            "FROM quantity_eating AS q JOIN day_menu_point AS d ON d.id = q.id_day_menu_point WHERE d.id_day_menu = ?1)"),
             {dayMenuId});
         !rs->eof(); rs->moveNext())
        out[rs->value(0).toLongLong()] = {dao::valueText(rs->value(1)), calc::num(rs->value(2)) == -1};
    return out;
}

// Grams of every product in all stores at the date; a product without a counted batch is absent.
std::map<long long, double> stockGrams(dao::Database& db, const QDate& date) {
    stock::BalanceQuery q;
    q.date = date;
    std::map<long long, double> out;
    for (dao::RecordsetPtr rs = db.openRecordset(stock::productGramsSql(q), stock::balanceParams(q)); !rs->eof(); rs->moveNext())
        out[rs->value(0).toLongLong()] = calc::num(rs->value(1));
    return out;
}

// "350 г (0,3 кг)": grams, then the quantity in the product's unit.
QString needText(double grams, double units, const QString& ename) {
    return calc::numberText(grams) + QStringLiteral(" г (") + calc::numberText(units) + QLatin1Char(' ') + ename + QLatin1Char(')');
}

struct Sum {
    double grams = 0, units = 0;
    void add(const LineNeed& l) {
        grams += l.grams;
        units += l.units;
    }
};

// Within a product's run of rows the name stays on the first, total and stock on the last.
void blankRepeats(std::vector<DayMenuNeedRow>& rows) {
    const QString blank = QStringLiteral(" ");
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        // Compares ids, not names, since the names are being blanked as the loop runs. Rows of one
        // product must already be adjacent: of three, the first keeps the name and the third the
        // total and stock.
        if (rows[i].productId != rows[i + 1].productId) continue;
        rows[i + 1].cells[0] = blank;
        rows[i].cells[3] = blank;
        rows[i].cells[4] = blank;
    }
}

}  // namespace

DayMenuNeedList DayMenuNeedAgainstStock(dao::Database& db, long long dayMenuId, const QDate& fallbackDate) {
    DayMenuNeedList out;
    out.date = stock::dayMenuDate(db, dayMenuId, fallbackDate);
    const std::map<long long, Category> categories = categoriesOf(db, dayMenuId);
    std::vector<long long> ids;
    for (const auto& [id, c] : categories) ids.push_back(id);
    const Lines need = lineNeeds(db, dayMenuId, ids);

    std::map<long long, Sum> total;
    std::map<std::pair<long long, long long>, Sum> byCategory;  // (product, category)
    for (const LineNeed& l : need.lines) {
        // The total takes in every category, but rows come only from those on allowance, so a
        // product's total can exceed the sum of its visible rows.
        total[l.product].add(l);
        if (categories.at(l.category).onAllowance) byCategory[{l.product, l.category}].add(l);
    }
    const std::map<long long, double> stock = stockGrams(db, out.date);

    for (const auto& [key, sum] : byCategory) {
        const auto& [product, category] = key;
        const ProductUnit& unit = need.products.at(product);
        const Sum& all = total.at(product);
        const double grams = dao::roundHalfEven(sum.grams);
        // A need that rounds to zero grams is shown with two decimals instead, so 0.3 grams
        // doesn't read as 0.
        const QString kolgr = needText(grams == 0 ? dao::roundHalfEven(sum.grams, 2) : grams, dao::roundHalfEven(sum.units, 3), unit.ename);
        const QString& shname = categories.at(category).shname;
        // Two categories of one short name and one need show as one row.
        // Captured by name: clang before 16 refuses to capture a structured binding.
        const bool repeated = std::any_of(out.rows.begin(), out.rows.end(), [&, product = product](const DayMenuNeedRow& r) {
            return r.productId == product && r.cells[1] == shname && r.cells[2] == kolgr;
        });
        // Skipping the row loses nothing from the total, which was summed beforehand.
        if (repeated) continue;
        const double needed = dao::roundHalfEven(all.grams);
        const auto held = stock.find(product);
        const double stocked = held == stock.end() ? 0 : dao::roundHalfEven(held->second);
        // A product with no entry shows a bare 0, one with an entry shows grams and whole units:
        // 1500 grams at 1000 per unit gives 2 units, half going to the even number.
        const QString os = held == stock.end()
                               ? QStringLiteral("0")
                               : needText(stocked, dao::roundHalfEven(held->second / unit.koef), unit.ename);
        // An entry with a zero balance doesn't set this flag; it only makes the row a shortage.
        if (held == stock.end() && needed != 0) out.noStock = true;
        out.rows.push_back({{unit.pname, shname, kolgr, needText(needed, all.units, unit.ename), os, QString::number(product)},
                            product,
                            needed > stocked});
    }
    // The id comparison keeps two products of the same name in separate runs, which blankRepeats
    // relies on.
    std::stable_sort(out.rows.begin(), out.rows.end(), [](const DayMenuNeedRow& a, const DayMenuNeedRow& b) {
        if (const int c = dao::compareRu(a.cells[0], b.cells[0])) return c < 0;
        if (a.productId != b.productId) return a.productId < b.productId;
        return dao::compareRu(a.cells[1], b.cells[1]) < 0;
    });
    // Must follow the sort, which still needs every row's name.
    blankRepeats(out.rows);
    return out;
}

long long PostDayMenuExpense(dao::Database& db, long long dayMenuId, const QDate& date) {
    const std::vector<long long> categories =
        idsOf(db,
              QStringLiteral("SELECT id FROM type_eating WHERE status = -1 AND id_type_menu = "
                             "(SELECT id_type_menu FROM day_menu WHERE id = ?1) ORDER BY id"),
              {dayMenuId});
    const Lines need = lineNeeds(db, dayMenuId, categories);
    // Per category and product the rounded units, posted in grams so that batches of any unit serve.
    std::map<std::pair<long long, long long>, double> units;
    // The key starts with the category, unlike in the list, so the needs come out in category id
    // order and earlier categories draw on the batches first.
    for (const LineNeed& l : need.lines) units[{l.category, l.product}] += l.units;
    std::vector<Need> needs;
    calc::IdSet products;
    for (const auto& [key, u] : units) {
        const ProductUnit& unit = need.products.at(key.second);
        // Posts the rounded amount, not the raw one: 0.35 rounded to 0.4 at 1000 grams per unit is
        // posted as 400 grams.
        needs.push_back({key.first, key.second, unit.pname, u * unit.koef});
        products.insert(key.second);
    }

    dao::Transaction tx(db);
    // The number is requested for today, while the document itself carries the given date. The
    // header comes first because the lines and the total need its id.
    const long long expense = stock::createExpenseHeader(db, date, shell::NextDocumentNumber(stock::kExpenseKind, calc::today()));
    std::vector<BatchRest> batches = BatchRestsAt(db, products, 0, date);
    WriteExpenseLines(db, expense, AllocateNeeds(needs, batches));
    // Totals the document from its lines, so it has to run after they are written and before the
    // commit.
    stock::DocumentSum(db, stock::kExpenseKind, expense, shell::settings().RoundDigits);
    tx.commit();
    return expense;
}

}  // namespace requirement
