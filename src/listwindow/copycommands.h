#pragma once
// Copying the rows of one record to another from the list window: replacement products, outputs
// and norms of a type of eaters, seasonal loss periods, a dish's recipe lines and a planned day's
// dishes. The source is the window's selected row or filter entry; the target is asked in the
// parameter dialog; each copy is one transaction; afterwards the window shows the target.
//
// The copies over the database are window-free so that tests call them directly.

#include <QString>

#include <vector>

namespace dao {
class Database;
}

namespace listwindow {

class frmSprav;

// --- the copies over the database; each throws dao::DaoError and then writes nothing ---

// The source's replacement rows whose replacement product exists and that the target lacks;
// returns the number added (two source rows of one replacement product add one).
int CopyReplacementRows(dao::Database& db, long long sourceProduct, long long targetProduct);
// Every output of the source type of eaters as an output of the target, after deleting the
// target's own outputs when replace is set.
void CopyOutputRows(dao::Database& db, long long sourceType, long long targetType, bool replace);
// Every norm of the source type with its splits by meal, for the products the target lacks; with
// replace the target's norms and their splits go first.
void CopyNormRows(dao::Database& db, long long sourceType, long long targetType, bool replace);

// A seasonal loss period: days and months (0 = January) of its start and end, and the percent.
struct SeasonPeriod {
    long long dayStart = 0, monthStart = 0, dayEnd = 0, monthEnd = 0;
    double percent = 0;
};
// Copies the source's periods, leaving out every one within whose bounds (days and months each
// compared apart) the target already holds a period, the periods copied in the same run
// included. Returns the periods left out, in order; added tells how many were copied.
std::vector<SeasonPeriod> CopySeasonRows(dao::Database& db, long long sourceProduct, long long targetProduct, int* added);
// "Процент сезонных отходов …" for a period left out of the copy to the named product.
QString SeasonSkippedText(const SeasonPeriod& period, const QString& targetName);

// Appends the recipe lines of the source dish to the target dish, in their order, each variant
// and comment line under the copied main line (0 when no main line came before it).
void CopyRecipeLines(dao::Database& db, long long sourceDish, long long targetDish);
// The refusal when the source's nested dishes include the target or a dish that holds it; empty
// when the copy may go on. Throws dao::DaoError when the nesting cannot be read.
QString RecipeNestingRefusal(dao::Database& db, long long sourceDish, long long targetDish);
// Appends the dishes of the source day to the target day; the meal goes along only in a
// plan-menu arranged by meals (status 2).
void CopyPlanDayRows(dao::Database& db, long long sourceDay, long long targetDay, int menuTypeStatus);

// --- the window's commands ---
void CopyReplacements(frmSprav& w);
void CopyOutputs(frmSprav& w);
void CopyNorms(frmSprav& w, long long eaterType);
void CopySeasonLosses(frmSprav& w, long long productId);
// The recipes window copies a dish's lines; the plan-menu window a planned day's dishes.
void CopyRecipe(frmSprav& w);

}  // namespace listwindow
