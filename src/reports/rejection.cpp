// The rejection journals of finished dishes and of perishable food products: the period asked in
// the parameter dialog, the rows of the day menus or the receipts of the period printed on a
// landscape sheet one page wide with the column heading on every page, and the columns that the
// rejection commission fills by hand left blank and tall enough to write in.

#include "reports/rejection.h"

#include "database/access.h"
#include "reports/families.h"
#include "reports/rejectionrows.h"
#include "reports/reportsheet.h"
#include "shell/frminput.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace reports {

namespace {

using shell::Report;

// An entry's place in its array, plus one, is its sheet column. The writers below use these
// numbers directly, so moving or inserting an entry means changing them as well.
struct Column {
    const char* caption;
    double width;  // characters
};

// The program fills columns 1 to 4; columns 5 to 11 are left for the commission.
const Column kFinishedColumns[] = {
    {"Дата изготовления блюда", 11},
    {"Прием пищи", 12},
    {"Наименование готового блюда", 26},
    {"Выход порции по типам довольствующихся, г", 20},
    {"Время снятия бракеража", 10},
    {"Результаты органолептической оценки качества готовых блюд", 22},
    {"Степень готовности блюда", 12},
    {"Разрешение к реализации блюда", 12},
    {"Подписи членов бракеражной комиссии", 18},
    {"Результаты взвешивания порционных блюд", 12},
    {"Примечание", 12},
};

// Columns 4, 8, 9 and 11 to 13 are not written by the program and stay free for handwriting.
const Column kPerishableColumns[] = {
    {"Дата и час поступления пищевой продукции", 12},
    {"Наименование пищевой продукции", 22},
    {"Фасовка, единица измерения", 9},
    {"Дата выработки", 10},
    {"Изготовитель, поставщик", 18},
    {"Количество поступившей пищевой продукции", 11},
    {"Номер и дата документа о поступлении", 17},
    {"Результаты органолептической оценки поступившей пищевой продукции", 20},
    {"Условия хранения", 12},
    {"Конечный срок реализации", 11},
    {"Дата и час фактической реализации", 12},
    {"Подпись ответственного лица", 12},
    {"Примечание", 10},
};

// Each journal row leaves room for three handwritten lines, and more where its own text wraps.
constexpr double kLineHeight = 12, kMinimumLines = 3;
constexpr int kQuantityDecimals = 3;

// The lines a text needs in a column of the width given.
int linesIn(const QString& text, double width) {
    // An estimate from the character count, with one character of the width kept for the margins:
    // 50 characters at width 26 need 50 / 25 = 2 lines, 51 need 3. Empty text counts as one line,
    // and the inner bound keeps the divisor from reaching zero.
    return std::max(1, int(std::ceil(double(text.size()) / std::max(1.0, width - 1))));
}

// The array's size gives the number of columns. All captions share one row, made as tall as the
// longest of them needs.
template <std::size_t N>
void writeHeader(ReportSheet& sheet, const Column (&columns)[N]) {
    for (int i = 0; i < int(N); ++i) sheet.sheet().setColumnWidth(i + 1, columns[i].width);
    const int first = sheet.row();
    int lines = 1;
    for (int i = 0; i < int(N); ++i) {
        const QString caption = QString::fromUtf8(columns[i].caption);
        sheet.headerCell(first, i + 1, first, i + 1, caption);
        lines = std::max(lines, linesIn(caption, columns[i].width));
    }
    sheet.sheet().setRowHeight(first, lines * kLineHeight);
    // headerCell leaves the current row where it was, so the step below the captions is made here,
    // before the column numbers.
    sheet.skip();
    sheet.numberRow(first);
}

// Closes a journal row at a height that leaves room to write.
template <std::size_t N>
void endJournalRow(ReportSheet& sheet, const Column (&columns)[N], const std::vector<std::pair<int, QString>>& texts) {
    // Three lines give a height of 36; a text that needs five raises it to 60. The pairs carry
    // sheet columns counted from 1, hence the minus one when the width is looked up.
    double lines = kMinimumLines;
    for (const auto& [column, text] : texts)
        lines = std::max(lines, double(linesIn(text, columns[column - 1].width)));
    // The height goes to the current row, so it has to be set before endRow moves on.
    sheet.sheet().setRowHeight(sheet.row(), lines * kLineHeight);
    sheet.endRow();
}

// Gives the meal and its time joined by a comma, or whichever of the two is there; with neither
// the text is empty.
QString mealText(const FinishedDishRow& row) {
    if (!row.mealTime.isValid()) return row.meal;
    const QString time = row.mealTime.toString(QStringLiteral("HH:mm"));
    return row.meal.isEmpty() ? time : row.meal + QStringLiteral(", ") + time;
}

int writeFinished(ReportSheet& sheet, const std::vector<FinishedDishRow>& rows) {
    writeHeader(sheet, kFinishedColumns);
    for (const FinishedDishRow& row : rows) {
        sheet.date(1, row.date);
        const QString meal = mealText(row);
        sheet.text(2, meal);
        sheet.text(3, row.dish);
        sheet.text(4, row.outputs);
        // Only texts that may wrap are measured; the date fits within the minimum height.
        endJournalRow(sheet, kFinishedColumns, {{2, meal}, {3, row.dish}, {4, row.outputs}});
    }
    return int(rows.size());
}

// Midnight is taken as a receipt with no time entered, and only the day is printed.
QString receivedText(const QDateTime& received) {
    const QString day = received.date().toString(QStringLiteral("dd.MM.yyyy"));
    return received.time() == QTime(0, 0) ? day : day + QLatin1Char(' ') + received.time().toString(QStringLiteral("HH:mm"));
}

int writePerishable(ReportSheet& sheet, const std::vector<PerishableRow>& rows) {
    writeHeader(sheet, kPerishableColumns);
    for (const PerishableRow& row : rows) {
        sheet.text(1, receivedText(row.received));
        sheet.text(2, row.product);
        sheet.text(3, row.unit);
        sheet.text(5, row.supplier);
        sheet.quantity(6, row.quantity, kQuantityDecimals);
        sheet.text(7, row.document);
        sheet.date(10, row.bestBefore);
        // The first column is not measured: a day with its time is 16 characters, two lines at
        // width 12, which the three-line minimum covers.
        endJournalRow(sheet, kPerishableColumns, {{2, row.product}, {5, row.supplier}, {7, row.document}});
    }
    return int(rows.size());
}

struct Journal {
    Report report;
    const char* title;
    int columns;
};

// The column counts come from the arrays, so the table width follows when a column is added.
const Journal kJournals[] = {
    {Report::RejectionFinished, "Журнал бракеража готовой пищевой (кулинарной) продукции", int(std::size(kFinishedColumns))},
    {Report::RejectionProducts, "Журнал бракеража скоропортящихся пищевых продуктов", int(std::size(kPerishableColumns))},
};

// A report without an entry falls back to the first journal, so the reference returned is valid
// for any argument.
const Journal& journalOf(Report report) {
    for (const Journal& j : kJournals)
        if (j.report == report) return j;
    return kJournals[0];
}

}  // namespace

QString RejectionJournalTitle(Report report) { return QString::fromUtf8(journalOf(report).title); }

// Both end days belong to the period. The result counts journal rows without the heading, and zero
// tells the caller that there is nothing to save.
int WriteRejectionJournal(dao::Database& db, Report report, const QDate& from, const QDate& to, excel::Worksheet& sheet) {
    const Journal& journal = journalOf(report);
    const bool finished = report == Report::RejectionFinished;
    // Read first: an empty period writes nothing on the sheet.
    std::vector<FinishedDishRow> dishes;
    std::vector<PerishableRow> products;
    if (finished) dishes = FinishedDishRows(db, from, to);
    else products = PerishableRows(db, from, to);
    // Only the list for the chosen journal was filled, so both are empty just when that one is.
    // The return comes before the ReportSheet is built.
    if (dishes.empty() && products.empty()) return 0;
    ReportSheet out(sheet, ReadInstitution(db), journal.columns, true);
    out.heading({QString::fromUtf8(journal.title), {}, from, to, {}, {}, false});
    const int written = finished ? writeFinished(out, dishes) : writePerishable(out, products);
    out.finish();
    return written;
}

// Ends silently when no database is open or the dialog is cancelled. The workbook is local, so an
// empty period shows its message and drops the book unsaved.
void RunRejectionJournal(Report report, std::optional<bool>) {
    if (!database::Db) return;
    const QString title = RejectionJournalTitle(report);
    shell::InputRequest request;
    request.mode = shell::InputPeriod;
    request.caption = title;
    request.preset = ThisMonthUpToToday();
    const shell::InputResult period = shell::RunInputDialog(request);
    if (!period.answered) return;
    ShowReportProgress(title);
    excel::Workbook book;
    excel::Worksheet& sheet = *book.sheet(0);
    if (WriteRejectionJournal(*database::Db, report, period.reportDate, period.reportDate2, sheet) == 0) {
        ShowEmptyResult(title);
        return;
    }
    // The end of the period, not its start, is handed on with the title for saving.
    SaveReport(book, title, period.reportDate2);
}

}  // namespace reports
