#pragma once
// Workbooks and the application that holds them, shaped like the spreadsheet program that the
// printouts drive: a workbook is made from a template or empty, sheets are added, copied,
// renamed, selected and deleted, and every cell call of the application addresses the
// active sheet of the active workbook.

#include "platform/excel/evaluation.h"
#include "platform/excel/range.h"
#include "platform/excel/worksheet.h"

#include <QMultiHash>
#include <QString>

#include <memory>
#include <vector>

namespace excel {

class Workbook {
public:
    // A new workbook with one empty sheet "Лист1".
    Workbook();
    // A large book's memory goes back to the system (see workbook.cpp).
    ~Workbook();
    Workbook(Workbook&&) = default;
    Workbook& operator=(Workbook&&) = default;
    // A workbook with no sheet, for the reader to fill.
    static std::unique_ptr<Workbook> withoutSheets();
    // A copy of every sheet and of what the workbook holds, the copies its own.
    std::unique_ptr<Workbook> clone() const;

    int sheetCount() const { return int(sheets_.size()); }
    // The cells of every sheet.
    std::size_t cellCount() const;
    Worksheet* sheet(int index) const;  // 0-based
    int indexOf(const Worksheet* sheet) const;
    // By name, without regard to case as the spreadsheet finds sheets; nullptr when none.
    Worksheet* Worksheets(const QString& name) const;
    Worksheet* ActiveSheet() const;
    void activate(Worksheet* sheet);

    // Sheets.Add: a new empty sheet before the active one, named "ЛистN" with the first free
    // N, and made active.
    Worksheet& addSheet();
    // A sheet appended at the end under the given name (reader, templates).
    Worksheet& appendSheet(const QString& name);
    // A copy placed before `before` (at the end when nullptr), named "Name (2)", made active.
    Worksheet* copySheet(const Worksheet* source, const Worksheet* before = nullptr);
    // The last sheet cannot go, as in the spreadsheet.
    bool deleteSheet(const Worksheet* sheet);

    // Whether the workbook was made from its template (false: an empty workbook instead).
    bool fromTemplate() const { return fromTemplate_; }
    void setFromTemplate(bool on) { fromTemplate_ = on; }
    QString fullName() const { return fullName_; }

    // Writes the workbook as .xlsx; false when the file cannot be written, and saveError() then
    // says why (a cell the format cannot hold is named by its sheet and address).
    bool SaveAs(const QString& path);
    QString saveError() const { return saveError_; }

    bool nameTaken(const QString& name, const Worksheet* except) const;

    // The values of the book's formulas, each computed when first asked and kept while nothing
    // they come from changes: a fit of columns, the widths for figures and the save compute each
    // once.
    FormulaValues& formulaValues() const { return values_; }

private:
    friend class Worksheet;  // a renamed sheet moves in the index of names; a new one takes the pool
    struct NoSheets {};
    explicit Workbook(NoSheets) {}
    QString freeSheetName() const;
    // Puts a sheet of sheets_ into the index of names, or takes it out.
    void indexName(Worksheet* sheet);
    void unindexName(const Worksheet* sheet);
    void renameInIndex(Worksheet* sheet, const QString& name);

    // The memory of the cells of the sheets made here: the sheets of a book of thousands share
    // their chunks, and one chunk at most is left part-used.
    std::shared_ptr<BlockPool> cellPool_ = std::make_shared<BlockPool>();
    std::vector<std::unique_ptr<Worksheet>> sheets_;
    // The sheets by their names folded to one case: a book of thousands of sheets finds a name
    // without reading every sheet's. A name is held twice only for a while (a copy keeps its
    // source's name until renamed) or in a file read as it is.
    QMultiHash<QString, Worksheet*> byName_;
    int active_ = 0;
    bool fromTemplate_ = false;
    QString fullName_;
    QString saveError_;
    mutable FormulaValues values_;
};

// The running spreadsheet program as the printouts see it.
class Application {
public:
    // Workbooks.Add: the workbook made from the template file, or an empty one when the file
    // is missing or unreadable (Workbook::fromTemplate tells which). It becomes active.
    Workbook& addWorkbook(const QString& templatePath = QString());
    // Workbooks.Open of a workbook for reading (.xlsx, or .xls through the old-format reader);
    // nullptr when it cannot be read; error (when given) then holds the message for the user.
    Workbook* openWorkbook(const QString& path, QString* error = nullptr);
    int workbookCount() const { return int(books_.size()); }
    Workbook* ActiveWorkbook() const;
    Worksheet* ActiveSheet() const;
    Worksheet* Worksheets(const QString& name) const;

    excel::Range Cells(int row, int column) const;
    excel::Range Range(const excel::Range& first, const excel::Range& last) const;
    excel::Range Range(const QString& address) const;
    excel::Range Rows(int row) const;
    excel::Range Rows(int first, int last) const;
    excel::Range Columns(int column) const;
    excel::Range Columns(int first, int last) const;
    excel::Range Selection() const;

    bool Visible = false;
    bool DisplayAlerts = true;

private:
    std::vector<std::unique_ptr<Workbook>> books_;
};

}  // namespace excel
