#pragma once
// The stored lines of a menu-requirement cut into the portions that its builder wrote: one run per
// dish line of the day menu and type of eaters, each product once. The lines of a type, dish and
// output are as many portions as the day menu serves the dish to the type; a line joins a portion
// that lacks its product, one of its own meal first, so that a dish served twice keeps its two
// portions apart whatever the order of the lines, their meals, a product replaced at one meal or
// a replacement stored last. A second line of a product in a portion (an earlier replacement wrote
// such lines) adds to that product's line.

#include "platform/dao/dao.h"

#include <QVariant>

#include <map>
#include <memory>
#include <vector>

namespace requirement {

struct StoredLine {
    qint64 product = 0;
    QVariant kol;   // grams for one eater
    QVariant kolv;  // for all eaters, in the product's unit
};

struct LineRun {
    qint64 dish = 0;
    QVariant meal;
    double output = 0;
    std::vector<StoredLine> lines;
};

// One stored line as the printouts read it: its id, its type, dish and meal as stored, its meal's
// group key (database::kNoGroupId for none or one gone), its output, product and quantities.
struct StoredLineRow {
    qint64 id = 0;
    QVariant eaterType, dish, meal;
    qint64 mealKey = 0;
    QVariant output, product, kol, kolv;
};
using StoredLineRows = std::vector<StoredLineRow>;

// Every stored line of a requirement, in the order stored. A walk of them holds the pointer: the
// rows go with it when no KeepStoredLines keeps them.
std::shared_ptr<const StoredLineRows> ReadStoredLines(dao::Database& db, long long requirementId);

// While one lives, ReadStoredLines reads each requirement's lines once on this thread: a printout
// asks for them in several of its parts (columns, quantities, products, costs) and changes none.
class KeepStoredLines {
public:
    KeepStoredLines();
    ~KeepStoredLines();
    KeepStoredLines(const KeepStoredLines&) = delete;
    KeepStoredLines& operator=(const KeepStoredLines&) = delete;
};

// How many times the day menu serves each dish to each type of eaters, by (type, dish): the
// portions its lines hold at most. A dish the day menu does not serve to a type is not limited.
using DishServings = std::map<std::pair<qint64, qint64>, int>;
DishServings DayMenuServings(dao::Database& db, long long dayMenuId);

// The runs of one type of eaters of the requirement of the day menu, in the order of their first lines.
std::vector<LineRun> StoredLineRuns(dao::Database& db, long long dayMenuId, long long requirementId, long long eaterType);
// The same for every type of eaters, by type, from one read of the stored lines.
std::map<qint64, std::vector<LineRun>> StoredLineRunsByType(dao::Database& db, long long dayMenuId, long long requirementId);
// The runs of every type of eaters of a working copy of the day menu's requirement, by type, from
// one read of its lines.
std::map<qint64, std::vector<LineRun>> WorkCopyLineRuns(dao::Database& db, long long dayMenuId, long long copyId);

// The runs of every type of eaters of one requirement, all read at the first ask: the k-th row or
// column of a dish and type shows the k-th run of that dish.
class StoredRuns {
public:
    StoredRuns(dao::Database& db, long long dayMenuId, long long requirementId)
        : db_(db), dayMenuId_(dayMenuId), requirementId_(requirementId) {}
    // The lines of the k-th run of the dish for the type; none when there is no such run.
    std::vector<StoredLine> linesOf(qint64 eaterType, qint64 dish, int k);

private:
    dao::Database& db_;
    long long dayMenuId_;
    long long requirementId_;
    std::map<qint64, std::vector<LineRun>> byType_;
    bool read_ = false;
};

}  // namespace requirement
