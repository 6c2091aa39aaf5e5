#pragma once
// The cook's copy of a stored menu-requirement: the day's dishes by meal (or dish category), a
// column per type of eaters of each dish and, with several types, an "Итого" column per dish, the
// products with their quantities, the sums per type and in all as formulas, the title and the
// signatures. The table is built on the working sheet "Лист1" and carried over to "Лист2", the
// document. Every position and id is kept in CookCopyRun; no stage reads another's cells back.

#include "calc/common.h"
#include "requirement/dishcolumns.h"

#include <map>
#include <optional>
#include <vector>

namespace requirement {

inline const QString kCookCopyTemplate = QStringLiteral("Меню-требование");

// The rows of the working sheet: the products follow the outputs from row kBaseRow + 1.
namespace cook {
constexpr int kHeadTop = 15, kMealRow = 16, kDishRow = 17, kTypeRow = 20, kNumberRow = 23, kPortionsRow = 24,
              kOutputRow = 25, kBaseRow = 25, kFirstColumn = 10;
// The running numbers of the dish columns go on from the template's 1 and 2.
constexpr int kFirstNumber = 3;
// "Лист2" loses its first ten rows; the signature starts two rows below the last product.
constexpr int kDroppedRows = 10, kSignatureGap = 2;
}  // namespace cook

// One column of the dish table: a type of eaters of a dish, or the "Итого" of a dish.
struct CookColumn : DishColumn {
    bool total = false;
    bool boldNumber = true;  // an "Итого" closing a meal has its number in regular type
};

struct CookCopyRun {
    CookCopyRun(dao::Database& db, const RequirementPrintContext& ctx, excel::Application& app);

    dao::Database& db;
    const RequirementPrintContext ctx;
    excel::Application& app;
    const PrintSettings settings;
    // The settings a cell asks for, read once: the quantity for one portion printed, and the
    // font sizes Schrif, Schrif1 and Schrif2 (none where the setting is no size).
    const bool two;
    const std::optional<double> size, size1, size2;
    QDate date;
    QString number;  // the day menu's
    std::vector<EaterType> types;  // with eaters on the day, by id: one sum column each
    int N = 0;
    std::vector<CookColumn> columns;  // from column 10
    int P = cook::kFirstColumn;       // the product-code column
    int L = 0;                        // the last column
    int B = cook::kBaseRow;           // the last product row
    std::vector<qint64> products;
    std::map<qint64, int> productRow;
    std::map<std::pair<int, int>, double> quantities;  // the numbers written, by (row, column)
    // The sums' formulas by their cell on the document, written there once the table is over:
    // a formula pasted would be read and written again for its new rows.
    struct Sum {
        int row, column;
        QString formula;
    };
    std::vector<Sum> sums;

    int column(size_t k) const { return cook::kFirstColumn + int(k); }
    excel::Range cell(int row, int c) const { return app.Cells(row, c); }
    excel::Range block(int r1, int c1, int r2, int c2) const { return app.Range(app.Cells(r1, c1), app.Cells(r2, c2)); }
    void sized(const excel::Range& range) const {
        if (size) range.changeStyle([&](excel::Style& s) { s.font.size = *size; });
    }
};

// The stages, in the order of the run.
void CookCopyDishColumns(CookCopyRun& run);
void CookCopySumColumns(CookCopyRun& run);
void CookCopyProducts(CookCopyRun& run);
void CookCopyQuantities(CookCopyRun& run);
void CookCopySums(CookCopyRun& run);
void CookCopyLayout(CookCopyRun& run);

// The products' names on the document fitted to `lines` lines each (the two of their rows at
// first), their caption's words whole.
inline constexpr int kNameLines = 2;
void CookCopyNamesInLines(const CookCopyRun& run, excel::Worksheet& document, int lines);

// Prints the cook's copy and saves it; returns the path, empty when refused, failed or not saved.
QString PrintCookCopy(dao::Database& db, const RequirementPrintContext& ctx);

}  // namespace requirement
