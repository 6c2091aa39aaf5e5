#include "requirement/storedruns.h"

#include "calc/common.h"
#include "database/dishgroup.h"

#include <set>
#include <tuple>

namespace requirement {

namespace {

// The lines of a requirement or of a working copy: the columns of StoredLineRow, in their order.
StoredLineRows readLineRows(dao::Database& db, const QString& table, const QString& id, const QString& key, long long documentId) {
    StoredLineRows rows;
    for (dao::RecordsetPtr rs = db.openRecordset(
             QStringLiteral("SELECT %1, id_type_eating, id_card, id_eating, %2, output, id_product, kol, kolv FROM %3 "
                            "WHERE %4 = ?1 ORDER BY %1")
                 .arg(id, database::DishGroupKeyOfSql(database::kByMeal, QStringLiteral("id_eating")), table, key),
             {documentId});
         !rs->eof(); rs->moveNext())
        rows.push_back({rs->value(0).toLongLong(), rs->value(1), rs->value(2), rs->value(3), rs->value(4).toLongLong(),
                        rs->value(5), rs->value(6), rs->value(7), rs->value(8)});
    return rows;
}

// The lines kept while a KeepStoredLines lives.
struct KeptLines {
    int keepers = 0;
    const dao::Database* db = nullptr;
    long long requirementId = 0;
    std::shared_ptr<const StoredLineRows> rows;
};

KeptLines& keptLines() {
    thread_local KeptLines kept;
    return kept;
}

// A second line of a product in a portion adds to the first: its quantities summed.
void addTo(StoredLine& line, const StoredLineRow& row) {
    auto sum = [](const QVariant& a, const QVariant& b) {
        return a.isNull() && b.isNull() ? QVariant() : QVariant(calc::num(a) + calc::num(b));
    };
    line.kol = sum(line.kol, row.kol);
    line.kolv = sum(line.kolv, row.kolv);
}

// The portions of every type of eaters from one read of the stored lines. A portion holds each
// product once: a line goes to a portion of its type, dish and output that lacks its product, one
// of its own meal first. While the dish has fewer portions for the type than the day menu serves
// it, a line that no portion of its meal lacks starts a new one, so that a dish whose product was
// replaced at one of its meals keeps both portions; once it has them all, the line goes to a
// portion of another meal that lacks its product, else it adds to that product's line in a
// portion, one of its own meal first, else the one whose line of it has taken the fewest lines. A
// dish the day menu does not serve takes the first portion lacking the product, else a new one. So
// the order of the lines, their meal values and a line a replacement stored last change no portion.
std::map<qint64, std::vector<LineRun>> lineRunsByType(const StoredLineRows& rows, const DishServings& servings) {
    struct Portion {
        size_t run = 0;  // its place among the runs of its type
        qint64 mealKey = 0;
        std::map<qint64, std::pair<size_t, int>> products;  // each product's line in the run, and the lines it took
    };
    std::map<qint64, std::vector<LineRun>> byType;
    std::map<std::tuple<qint64, qint64, double>, std::vector<Portion>> portions;  // by type, dish and output
    std::map<std::pair<qint64, qint64>, int> portionsOfDish;                      // by type and dish
    for (const StoredLineRow& row : rows) {
        const qint64 type = row.eaterType.toLongLong();
        const qint64 dish = row.dish.toLongLong();
        const qint64 product = row.product.toLongLong();
        const double output = calc::num(row.output);
        std::vector<Portion>& ofDish = portions[{type, dish, output}];
        Portion *ownMeal = nullptr, *otherMeal = nullptr;
        for (Portion& p : ofDish) {
            if (p.products.count(product)) continue;
            if (p.mealKey == row.mealKey) {
                ownMeal = &p;
                break;
            }
            if (!otherMeal) otherMeal = &p;
        }
        const auto served = servings.find({type, dish});
        int& count = portionsOfDish[{type, dish}];
        const bool allServed = served != servings.end() && count >= served->second;
        Portion* chosen = ownMeal;
        if (!chosen && (allServed || served == servings.end())) chosen = otherMeal;
        std::vector<LineRun>& runs = byType[type];
        if (!chosen && allServed && !ofDish.empty()) {
            Portion* fold = &ofDish.front();
            for (Portion& p : ofDish) {
                const bool own = p.mealKey == row.mealKey, foldOwn = fold->mealKey == row.mealKey;
                if ((own && !foldOwn) || (own == foldOwn && p.products[product].second < fold->products[product].second)) fold = &p;
            }
            auto& [line, taken] = fold->products[product];
            addTo(runs[fold->run].lines[line], row);
            ++taken;
            continue;
        }
        if (!chosen) {
            ++count;
            runs.push_back({dish, row.meal, output, {}});
            ofDish.push_back({runs.size() - 1, row.mealKey, {}});
            chosen = &ofDish.back();
        }
        std::vector<StoredLine>& lines = runs[chosen->run].lines;
        chosen->products[product] = {lines.size(), 1};
        lines.push_back({product, row.kol, row.kolv});
    }
    return byType;
}

std::vector<LineRun> runsOfType(std::map<qint64, std::vector<LineRun>>&& byType, long long eaterType) {
    const auto it = byType.find(eaterType);
    return it == byType.end() ? std::vector<LineRun>() : std::move(it->second);
}

}  // namespace

std::shared_ptr<const StoredLineRows> ReadStoredLines(dao::Database& db, long long requirementId) {
    KeptLines& kept = keptLines();
    if (kept.keepers > 0 && kept.rows && kept.db == &db && kept.requirementId == requirementId) return kept.rows;
    auto rows = std::make_shared<const StoredLineRows>(
        readLineRows(db, QStringLiteral("menutr_point"), QStringLiteral("IDMP"), QStringLiteral("IDM"), requirementId));
    if (kept.keepers > 0) {
        kept.db = &db;
        kept.requirementId = requirementId;
        kept.rows = rows;
    }
    return rows;
}

KeepStoredLines::KeepStoredLines() { ++keptLines().keepers; }

KeepStoredLines::~KeepStoredLines() {
    KeptLines& kept = keptLines();
    if (--kept.keepers == 0) kept = KeptLines{};
}

DishServings DayMenuServings(dao::Database& db, long long dayMenuId) {
    DishServings servings;
    for (dao::RecordsetPtr rs = db.openRecordset(
             QStringLiteral("SELECT q.id_type_eating, d.id_card_recipe, count(*) FROM day_menu_point AS d JOIN quantity_eating AS q "
                            "ON q.id_day_menu_point = d.id WHERE d.id_day_menu = ?1 AND q.quantity <> 0 GROUP BY 1, 2"),
             {dayMenuId});
         !rs->eof(); rs->moveNext())
        servings[{rs->value(0).toLongLong(), rs->value(1).toLongLong()}] = rs->value(2).toInt();
    return servings;
}

std::vector<LineRun> StoredLineRuns(dao::Database& db, long long dayMenuId, long long requirementId, long long eaterType) {
    return runsOfType(StoredLineRunsByType(db, dayMenuId, requirementId), eaterType);
}

std::map<qint64, std::vector<LineRun>> StoredLineRunsByType(dao::Database& db, long long dayMenuId, long long requirementId) {
    return lineRunsByType(*ReadStoredLines(db, requirementId), DayMenuServings(db, dayMenuId));
}

std::map<qint64, std::vector<LineRun>> WorkCopyLineRuns(dao::Database& db, long long dayMenuId, long long copyId) {
    return lineRunsByType(readLineRows(db, QStringLiteral("menutr_point1"), QStringLiteral("IDMP1"), QStringLiteral("IDM1"), copyId),
                          DayMenuServings(db, dayMenuId));
}

std::vector<StoredLine> StoredRuns::linesOf(qint64 eaterType, qint64 dish, int k) {
    if (!read_) {
        byType_ = StoredLineRunsByType(db_, dayMenuId_, requirementId_);
        read_ = true;
    }
    const auto it = byType_.find(eaterType);
    if (it == byType_.end()) return {};
    for (const LineRun& run : it->second)
        if (run.dish == dish && k-- == 0) return run.lines;
    return {};
}

}  // namespace requirement
