#pragma once
// What every report sheet shares: the institution's values it prints, the heading block (the
// institution, the store, the title and the period, with the codes box of an official form), the
// table header with its column numbers, cells of text, quantity, money and date in their formats,
// the signature lines, the page set-up (one page wide, the orientation of the form, the table
// header repeated on each page), the saving into "Документы" and the message of an empty result.

#include "platform/dao/dao.h"
#include "platform/excel/workbook.h"
#include "shell/frminput.h"

#include <QDate>
#include <QString>

#include <initializer_list>
#include <vector>

namespace reports {

// The institution card's values that reports print. Names are short ("Петров И.С."), empty when
// the card leaves them out.
struct Institution {
    QString name;         // "Naim"
    QString director;     // the head of the institution
    QString responsible;  // the person materially responsible for the store
    QString storekeeper;
    QString accountant;
    QString currency;     // the short name of the main currency, "" when none is marked
};
Institution ReadInstitution(dao::Database& db);

// The store's name by its id; "Все склады" for 0, "" for an id that names no store.
QString StoreName(dao::Database& db, long long storeId);
inline constexpr const char* kAllStoresText = "Все склады";

// The stores to choose from in a report's parameter dialog, by name; first "Все склады" (id 0)
// when withAll.
std::vector<shell::InputRow> StoreChoices(dao::Database& db, bool withAll);

// "за период с 01.03.2024 по 31.03.2024"; "на 31.03.2024" when from is not valid.
QString PeriodText(const QDate& from, const QDate& to);

// Number formats: a quantity with the decimals of its product's rounding rule, money with 2.
QString QuantityFormat(int decimals);
inline constexpr const char* kMoneyFormat = "#,##0.00";
inline constexpr const char* kDateFormat = "dd.mm.yyyy";

// A signature line: the role, a line to sign on with "(подпись)" under it, and the name with
// "(расшифровка подписи)" under it.
struct Signature {
    QString role;
    QString name;
};

// The heading block of a report sheet.
struct Heading {
    QString title;    // the report's title, bold, centred across the table
    QString store;    // the store's line ("Склад: ..."), empty for none
    QDate from, to;   // the period; only to for a date; neither for none
    QString okud;     // an official form's code ("0504035"): the codes box is drawn at the right
    QString subtitle; // a further line under the title, empty for none
    bool money = true; // the form holds sums: a line names their currency
};

// A sheet being filled row by row from the top. Columns are 1-based; the table spans columns
// 1..columns.
class ReportSheet {
public:
    ReportSheet(excel::Worksheet& sheet, const Institution& institution, int columns, bool landscape);

    excel::Worksheet& sheet() { return sheet_; }
    int columns() const { return columns_; }
    // The next free row.
    int row() const { return row_; }
    void skip(int rows = 1) { row_ += rows; }
    void setRow(int row) { row_ = row; }

    void setColumnWidths(std::initializer_list<double> widths);

    // The heading block from the current row; the row after it is left blank.
    void heading(const Heading& h);
    // A line of text merged across the table, from the current row.
    void line(const QString& text, bool bold = false, int alignment = -4131 /* left */);

    // A header cell merged over rows r1..r2 and columns c1..c2 (wrapped, centred, framed, bold),
    // at least as wide as its longest word.
    void headerCell(int r1, int c1, int r2, int c2, const QString& text);
    // A row of column numbers 1..columns under the header; the header rows become the rows
    // repeated on each page. Moves to the row after it.
    void numberRow(int headerFirstRow);
    // Marks rows first..last as the header repeated on each page without a number row.
    void repeatRows(int first, int last);

    // Cells of the current row.
    void text(int column, const QString& value);
    void quantity(int column, double value, int decimals);
    void money(int column, double value);
    void date(int column, const QDate& value);
    void integer(int column, long long value);
    // A text merged over columns first..last of the current row.
    void mergedText(int first, int last, const QString& value);
    // Makes the current row bold, frames columns 1..columns and moves to the next row.
    void endRow(bool bold = false);

    // The signature lines from the current row (one role a row, two rows apart).
    void signatures(const std::vector<Signature>& lines);

    // Page set-up: one page wide, the form's orientation; the captions that name money (", руб.")
    // name the institution's currency.
    void finish();

private:
    excel::Range cell(int column);
    // The columns from the first that a signature's role takes.
    int roleColumns(const std::vector<Signature>& lines) const;
    excel::Worksheet& sheet_;
    Institution institution_;
    int columns_;
    bool landscape_;
    int row_ = 1;
};

// The size of the text in report tables and headings.
inline constexpr double kReportFontSize = 9;

// Saves the workbook in "Документы" as "<baseName> <date>" (dd.MM.yyyy), tells the user and opens
// it. Returns the path, empty when it could not be saved (the user has been told).
QString SaveReport(excel::Workbook& book, const QString& baseName, const QDate& date);

// The report found nothing: tells the user instead of printing an empty form.
void ShowEmptyResult(const QString& title);
QString emptyResultText(const QString& title);

// The status bar while a report is made: "Идет создание отчета \"<title>\"...".
void ShowReportProgress(const QString& title);

// The period a report's dialog starts from: this month up to today.
shell::InputResult ThisMonthUpToToday();

}  // namespace reports
