/*
 * Scales a gross quantity from a product's smallest yearly loss to the loss in force on a date,
 * and seeds an empty table with standard periods. SeasonTable reads the periods of a set of
 * products once, sorted by percent, and adjust applies the SeasonLossPercent rule to them in
 * memory. That sorting is shared knowledge: the rule takes the first period as its base.
 */
#include "calc/season.h"

#include "platform/ui/messages.h"

namespace calc {

namespace {

// The period runs from the first day of its start month to the last day of its end month, both
// in the year of the date; one that would run over the new year contains no date.
bool contains(const SeasonPeriod& p, const QDate& date) {
    // Stored months count from 0, so 8 becomes September, while % 12 turns both 0 and 12 into
    // January. A month outside 0 to 12 disables the period.
    if (p.startMonth < 0 || p.startMonth > 12 || p.endMonth < 0 || p.endMonth > 12) return false;
    const int start = p.startMonth % 12 + 1;
    const int end = p.endMonth % 12 + 1;
    const QDate from(date.year(), start, 1);
    // Stepping back a day from the next month's first day gives the right end for any month, 29
    // February in a leap year included.
    const QDate to = QDate(date.year(), end, 1).addMonths(1).addDays(-1);
    return from <= date && date <= to;
}

std::map<qint64, std::vector<SeasonPeriod>> readPeriods(dao::Database& db, const IdSet& products) {
    std::map<qint64, std::vector<SeasonPeriod>> periods;
    if (products.empty()) return periods;
    // The order by proz is what SeasonLossPercent relies on; the join leaves out periods of
    // products that no longer exist.
    auto rs = db.openRecordset(QStringLiteral("SELECT s.id_product, s.mes_n, s.mes_o, s.proz FROM sezon AS s "
                                              "JOIN products AS p ON p.id = s.id_product "
                                              "WHERE s.id_product IN (SELECT value FROM json_each(?1)) "
                                              "ORDER BY s.id_product, s.proz, s.idsez"),
                               {idList(products)});
    for (; !rs->eof(); rs->moveNext())
        periods[rs->value(0).toLongLong()].push_back(
            {int(num(rs->value(1))), int(num(rs->value(2))), num(rs->value(3))});
    return periods;
}

}  // namespace

// Keeps the net weight: with a base loss of 20 and 25 in force, 100 g becomes 100 * 80 / 75 =
// 106.67 g. When no period holds the date, the loss in force counts as 0.
double SeasonLossPercent(const std::vector<SeasonPeriod>& periods, const QDate& date, double quantity) {
    if (periods.empty()) return quantity;
    const double base = periods.front().percent;  // the smallest loss of the year
    double season = 0;
    // Where periods overlap, the ascending order makes the one with the smallest loss win.
    for (const SeasonPeriod& p : periods)
        if (contains(p, date)) {
            season = p.percent;
            break;
        }
    if (season == 100) return quantity;  // nothing would be left to issue: keep the quantity
    return dao::roundHalfEven(quantity * (100 - base) / (100 - season), 2);
}

SeasonTable::SeasonTable(dao::Database& db, const IdSet& products) : periods_(readPeriods(db, products)) {}

double SeasonTable::adjust(const QDate& date, qint64 product, double quantity) const {
    const auto it = periods_.find(product);
    return it == periods_.end() ? quantity : SeasonLossPercent(it->second, date, quantity);
}

// Runs a query on each call; for many products, build one SeasonTable and use adjust.
double SeasonLossPercent(dao::Database& db, const QDate& date, qint64 product, double quantity) {
    return SeasonTable(db, {product}).adjust(date, product, quantity);
}

namespace {

// Months count from 0 as in the table, days from 1: day 29 of month 1 is the end of February.
struct StandardRow {
    int dayN, mesN, dayO, mesO;
    double proz;
};

struct StandardProduct {
    const char* word;
    std::vector<StandardRow> rows;
};

const std::vector<StandardRow> kRootRows = {{1, 8, 31, 11, 20}, {1, 0, 31, 7, 25}};

const std::vector<StandardProduct>& standardProducts() {
    static const std::vector<StandardProduct> table = {
        {"картофель", {{1, 7, 31, 7, 20}, {1, 8, 31, 9, 25}, {1, 2, 31, 6, 40}, {1, 0, 29, 1, 35}, {1, 10, 31, 11, 30}}},
        {"морковь", kRootRows},
        {"свекла", kRootRows},
    };
    return table;
}

}  // namespace

int CheckSeasonTable(dao::Database& db) {
    if (!db.scalar(QStringLiteral("SELECT idsez FROM sezon LIMIT 1")).isNull()) return 0;
    std::vector<std::pair<qint64, QString>> products;
    // Names are lowered here to match the lower-case words of the standard table.
    for (auto rs = db.openRecordset(QStringLiteral("SELECT id, pname FROM products ORDER BY pname")); !rs->eof();
         rs->moveNext())
        products.emplace_back(rs->value(0).toLongLong(), rs->value(1).toString().toLower());
    int added = 0;
    // All rows go in together: a partly filled table would no longer be empty, and the check at
    // the top would leave it incomplete.
    dao::Transaction trans(db);
    for (const StandardProduct& sp : standardProducts()) {
        const QString word = QString::fromUtf8(sp.word);
        for (const auto& [id, name] : products) {
            if (!name.contains(word)) continue;
            for (const StandardRow& r : sp.rows) {
                db.execute(QStringLiteral("INSERT INTO sezon (id_product, day_n, mes_n, day_o, mes_o, proz) "
                                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
                           {id, r.dayN, r.mesN, r.dayO, r.mesO, r.proz});
                ++added;
            }
        }
    }
    trans.commit();
    // Shown after the commit, so the transaction does not stay open while the user reads.
    if (added > 0)
        ui::msgBox(QStringLiteral("Проверьте, пожалуйста, справочник \"Сезонные проценты потерь\" на ввод корректных "
                                  "данных, если Вы будете использовать при расчетах сезонность."),
                   ui::OkOnly | ui::Information);
    return added;
}

}  // namespace calc
