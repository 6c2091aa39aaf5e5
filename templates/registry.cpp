/*
 * Builds each workbook template in memory and saves it as an .xlsx file, and holds the page set-up
 * and formatting helpers that the build functions share. The table pairs a file name with a build
 * function; writeAll walks it, hands each function a new workbook and saves the result under that
 * name. The landscape and fit-to-width helpers both go through onePageWide, so margins, scaling
 * and repeated rows are set in one place.
 */
#include "registry.h"

#include "platform/excel/constants.h"
#include "platform/excel/printing.h"

#include <QDir>

namespace templates {

namespace {

// The documents' own templates followed by those of the list printout.
std::vector<TemplateDef> withListTemplates(std::vector<TemplateDef> defs) {
    for (const TemplateDef& def : listBookTemplates()) defs.push_back(def);
    for (const TemplateDef& def : ownPrintoutTemplates()) defs.push_back(def);
    return defs;
}

}  // namespace

const std::vector<TemplateDef>& all() {
    // Built on the first call and kept, so later calls return the same vector. Each name becomes a
    // file name in one folder and so must be unique.
    static const std::vector<TemplateDef> table = withListTemplates({
        {"Документ Приход", buildReceipt},
        {"Документ Расход", buildExpense},
        {"Документ Списание", buildWriteOff},
        {"Документ Заказ", buildOrder},
        {"Меню на день", buildDayMenu},
        {"Меню-требованиеПродукты", buildRequirementProducts},
        {"Меню-требование№299", buildForm299},
        {"ПланМенюШаблон шаблон", buildPlanMenu},
        {"Меню-требование (ОКУД 0504202)", buildRequirementOkud},
        {"Меню-требование", buildCookCopy},
        {"Технологические карты (санпин_выходы)", buildTechCards},
    });
    return table;
}

void landscapeOnePageWide(excel::Worksheet& sheet, int firstTitleRow, int lastTitleRow) {
    onePageWide(sheet, excel::xlLandscape, 0.3, 0.4, firstTitleRow, lastTitleRow);
}

void onePageWide(excel::Worksheet& sheet, int orientation, double sideMargin, double topMargin, int firstTitleRow,
                 int lastTitleRow) {
    excel::PageSetup& p = sheet.pageSetup();
    p.orientation = orientation;
    p.leftMargin = p.rightMargin = sideMargin;
    p.topMargin = p.bottomMargin = topMargin;
    p.fitToPage = true;
    p.fitToPagesWide = 1;
    // Zero leaves the height free, so a long table runs on to further pages instead of shrinking
    // onto one.
    p.fitToPagesTall = 0;
    // Rows 4 and 5 give the pair (4, 5); with a first row of 0 the last row is ignored.
    if (firstTitleRow > 0) p.printTitleRows = std::make_pair(firstTitleRow, lastTitleRow);
    else p.printTitleRows.reset();
}

void requirementType(excel::Worksheet& sheet, int lastColumn) {
    sheet.Columns(1, lastColumn).Font().setName(excel::FontStyle{}.name);
    sheet.Columns(1, lastColumn).Font().setSize(8);
}

void frameCodesBox(excel::Worksheet& sheet, int firstRow, int lastRow, int column) {
    const excel::Range codes = sheet.Range(sheet.Cells(firstRow, column), sheet.Cells(lastRow, column));
    for (const excel::XlBordersIndex edge : {excel::xlEdgeLeft, excel::xlEdgeRight, excel::xlEdgeTop, excel::xlEdgeBottom, excel::xlInsideHorizontal})
        codes.Borders(edge).setLineStyle(excel::xlContinuous);
}

void fitToWidth(excel::Worksheet& sheet, int firstTitleRow, int lastTitleRow) {
    // Must come before orientForWidth: onePageWide assigns the orientation and would overwrite the
    // one chosen by width.
    onePageWide(sheet, excel::xlPortrait, excel::kNarrowMargin, 0.5, firstTitleRow, lastTitleRow);
    excel::orientForWidth(sheet);
}

QStringList writeAll(const QString& folder) {
    QStringList failed;
    QDir().mkpath(folder);
    for (const TemplateDef& def : all()) {
        excel::Workbook book;
        def.build(book);
        const QString name = QString::fromUtf8(def.name);
        // A failed save only records the name, and the loop goes on to the next template.
        if (!book.SaveAs(QDir(folder).filePath(name + QStringLiteral(".xlsx")))) failed << name;
    }
    failed << writeHaccpTemplates(QDir(folder).filePath(QStringLiteral("Шаблоны ХАССП")));
    return failed;
}

}  // namespace templates
