#pragma once
// Where a dish's recipe lines stand, and which dishes a dish holds.
//
// A main line stands by its id; a variant or comment line right after its main line, ordered by
// the digits of the main line's id followed by its own id read as a decimal fraction. The
// digits are compared as a fraction (right-padded), never through a floating-point number, so
// that under main line 12 the lines come as 100 (0.12100), 15 (0.1215), 99 (0.1299).

#include <QString>

namespace dao {
class Database;
}

namespace calc {

struct RecipeOrderKey {
    long long whole = 0;  // the main line's id (its own id for a main line)
    QString fraction;     // the fraction's digits without trailing zeros; empty for a main line
    long long id = 0;     // the line's own id, for lines that would otherwise tie

    friend bool operator<(const RecipeOrderKey& a, const RecipeOrderKey& b) {
        if (a.whole != b.whole) return a.whole < b.whole;
        // Digit strings without trailing zeros compare as the fractions they write.
        if (a.fraction != b.fraction) return a.fraction < b.fraction;
        return a.id < b.id;
    }
    friend bool operator==(const RecipeOrderKey& a, const RecipeOrderKey& b) {
        return a.whole == b.whole && a.fraction == b.fraction && a.id == b.id;
    }
};

// The key of a line: mainId 0 for a main line.
RecipeOrderKey RecipeLineOrderKey(long long mainId, long long lineId);

// Whether card stands in the composition of dish as a nested dish, directly or at any depth.
// Each dish is visited once, so nesting that already closes a circle ends the walk. A walk that
// cannot run throws dao::DaoError: callers refuse rather than pass.
bool DishContainsCard(dao::Database& db, long long dish, long long card);

}  // namespace calc
