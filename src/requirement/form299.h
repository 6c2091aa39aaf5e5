#pragma once
// Form 299 of a stored menu-requirement: the header, the table of eater types with their planned
// and stored costs, the dish columns of the children's menu with outputs and portions. The run
// keeps its cursors in Form299Run; each section is a function over it.

#include "calc/common.h"
#include "requirement/dishcolumns.h"
#include "requirement/printcommon.h"

#include <functional>
#include <optional>
#include <vector>

namespace requirement {

inline const QString kForm299Template = QStringLiteral("Меню-требование№299");

// The template's rows 23 to 25 under the dish columns are working rows nothing is printed in: they
// go before the run, while the sheet is the template alone, not after the products were written.
constexpr int kWorkingRowsTop = 23, kWorkingRows = 3;

struct Form299Run {
    // On the template's sheet: takes its working rows away.
    Form299Run(dao::Database& db, const RequirementPrintContext& ctx, excel::Application& app);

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
    int priceMode = 0;        // 0 last delivery, 1 planned product prices
    int typeRow = 7;          // the next row of the eater-type table
    std::vector<EaterType> activeTypes;  // types with eaters above 0, read once
    int rowShift = 0;         // rows inserted at row 11 for more than four types
    std::vector<DishColumn> columns;  // the children's dish columns, kept: later sections never read cells back
    int firstDishColumn = 9;
    int dayOutputColumn = 9;
    int columnCursor = 9;
    double columnNumber = 0;   // the running number of the last column laid out (row 20)
    int childTypeCount = 0;    // K: children's types with eaters, one day-output column each
    std::vector<EaterType> childTypes;
    int adjustmentColumn = 0;
    int lastColumn = 0;
    int lastProductRow = 0;
    std::vector<qint64> products;  // in row order: product k takes two rows from firstProductRow() + 2k
    std::optional<calc::CalcError> costError;

    // A row of the template below the eater-type table, moved by the inserted rows and, below
    // the template's working rows, by those rows gone.
    int row(int templateRow) const {
        return templateRow + rowShift - (templateRow >= kWorkingRowsTop + kWorkingRows ? kWorkingRows : 0);
    }
    excel::Range cell(int r, int c) const { return app.Cells(r, c); }
    excel::Range block(int r1, int c1, int r2, int c2) const { return app.Range(app.Cells(r1, c1), app.Cells(r2, c2)); }
    void sized(const excel::Range& r) const {
        if (size) r.changeStyle([&](excel::Style& s) { s.font.size = *size; });
    }
    // A caption merged over the area, centred in the general size and kept as text, at the
    // orientation, in one change of its format with what else it asks.
    void caption(const excel::Rect& area, const QString& text, int orientation,
                 const std::function<void(excel::Style&)>& also = {}) const;
    // A font size of the settings into a format being changed; none leaves the format's own.
    static void sizeTo(excel::Style& s, const std::optional<double>& points) {
        if (points) s.font.size = *points;
    }
    int firstProductRow() const { return row(26); }
};

// The sections, in the order of the run. Form299EaterTypes returns false when the run must end.
void Form299Header(Form299Run& run);
bool Form299EaterTypes(Form299Run& run);
void Form299DishColumns(Form299Run& run);
void Form299ChildrenBlock(Form299Run& run);
void Form299StaffBlock(Form299Run& run);
void Form299Products(Form299Run& run);
void Form299Quantities(Form299Run& run);
void Form299Finish(Form299Run& run);

// Prints the form; returns the path of the saved workbook, empty when refused or not saved.
QString PrintForm299(dao::Database& db, const RequirementPrintContext& ctx);

}  // namespace requirement
