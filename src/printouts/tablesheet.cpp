/*
 * Turns an on-screen list into a worksheet in two steps that share one job structure: the first
 * reads captions, texts and bold marks and decides which columns hold figures, the second lays the
 * job out cell by cell. Between them a caller can still set the title, the subtitle and the
 * columns to add up, which the reading step leaves unset. One number reader serves the column
 * test, the choice of decimals and the written values, so a cell is judged alike in all three.
 * Printing refuses an empty job first, then fills the first sheet of a new workbook and hands it
 * on for saving.
 */
#include "printouts/tablesheet.h"

#include "platform/dao/dao.h"
#include "platform/excel/numberformat.h"
#include "platform/excel/printing.h"
#include "platform/ui/messages.h"
#include "printouts/listprint.h"

#include <QTreeWidget>

#include <algorithm>
#include <optional>

namespace printouts {
namespace {

constexpr double kTitleSize = 12, kTableSize = 9;

// Both kinds of blank are dropped before parsing, so digits grouped as "1 234" are read as 1234.
// Empty or unparsable text gives nothing rather than 0, which lets callers keep such a cell as
// text.
std::optional<double> numberOf(const QString& text) {
    const QString t = QString(text).remove(QChar(0x00A0)).remove(QLatin1Char(' '));
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const double v = dao::parseNumber(t, &ok);
    return ok ? std::optional(v) : std::nullopt;
}

// The range needs columns to be at least 1. The text goes into the first cell because a merged
// range shows its top left value.
void merged(excel::Worksheet& s, int row, int columns, const QString& text, bool bold, double size) {
    const excel::Range r = s.Range(s.Cells(row, 1), s.Cells(row, columns));
    r.Merge();
    r.setHorizontalAlignment(excel::xlCenter);
    r.setWrapText(true);
    r.Font().setBold(bold);
    r.Font().setSize(size);
    writeTextCell(s.Cells(row, 1), text);
}

// One number format a column: the decimals its figures have, up to three.
std::vector<QString> columnFormats(const TableSheetJob& job) {
    std::vector<QString> formats;
    for (size_t k = 0; k < job.columns.size(); ++k) {
        std::vector<double> values;
        if (job.columns[k].number)
            for (const QStringList& row : job.rows)
                if (const std::optional<double> v = numberOf(row.value(int(k)))) values.push_back(*v);
        // A text column gets an entry too, worked out from no values, so formats and job.columns
        // keep the same index.
        formats.push_back(excel::fixedNumberFormat(excel::decimalsShowing(values, 3)));
    }
    return formats;
}

// The leading columns that name a row: through the first one of texts (a number before it, as a
// row's number, comes with it).
int lastNamingColumn(const TableSheetJob& job) {
    // With columns number, text, number the first text has index 1, so 2 is returned; when all are
    // numbers, 1 is returned.
    const auto text = std::find_if(job.columns.begin(), job.columns.end(), [](const TableColumn& c) { return !c.number; });
    return text == job.columns.end() ? 1 : int(text - job.columns.begin()) + 1;
}

}  // namespace

TableSheetJob TableSheetOf(const QTreeWidget& list) {
    TableSheetJob job;
    std::vector<int> shown;
    const QTreeWidgetItem* header = list.headerItem();
    for (int c = 0; c < list.columnCount(); ++c) {
        // Indexes that pass are kept in shown, so each row below has exactly one cell per job
        // column, in the same order.
        if (list.isColumnHidden(c) || list.columnWidth(c) == 0 || header->text(c).trimmed().isEmpty()) continue;
        shown.push_back(c);
        job.columns.push_back({header->text(c), false, false, 12});
    }
    // Only top-level items become rows; child items are not visited.
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list.topLevelItem(i);
        QStringList row;
        bool bold = false;
        for (int c : shown) {
            row << item->text(c);
            bold = bold || item->font(c).bold();
        }
        job.rows.push_back(row);
        job.boldRows.push_back(bold);
    }
    // A column whose every filled cell is a number prints numbers.
    for (size_t k = 0; k < job.columns.size(); ++k) {
        // The flag any keeps a wholly blank column as text, since all stays true when no cell was
        // tested.
        bool any = false, all = true;
        for (const QStringList& row : job.rows) {
            if (row[int(k)].trimmed().isEmpty()) continue;
            any = true;
            all = all && numberOf(row[int(k)]).has_value();
        }
        job.columns[k].number = any && all;
        job.columns[k].width = job.columns[k].number ? 11 : 28;
    }
    return job;
}

void WriteTableSheet(excel::Worksheet& s, const TableSheetJob& job) {
    // At least one column, so that the title and the frame have a valid range even for a job
    // without columns.
    const int columns = std::max(1, int(job.columns.size()));
    int row = 1;
    merged(s, row++, columns, job.title, true, kTitleSize);
    if (!job.subtitle.isEmpty()) merged(s, row++, columns, job.subtitle, false, kTableSize + 1);
    ++row;
    const int top = row;
    for (int c = 1; c <= int(job.columns.size()); ++c) {
        const TableColumn& col = job.columns[size_t(c - 1)];
        s.Columns(c, c).setColumnWidth(col.width);
        const excel::Range cell = s.Cells(row, c);
        writeTextCell(cell, col.caption);
        cell.setWrapText(true);
        cell.setHorizontalAlignment(excel::xlCenter);
        cell.setVerticalAlignment(excel::xlCenter);
        cell.Font().setBold(true);
        cell.Font().setSize(kTableSize);
    }
    std::vector<double> totals(job.columns.size(), 0);
    const std::vector<QString> formats = columnFormats(job);
    for (size_t i = 0; i < job.rows.size(); ++i) {
        const QStringList& cells = job.rows[i];
        // boldRows may be shorter than rows; a row past its end counts as plain and enters the
        // totals.
        const bool bold = i < job.boldRows.size() && job.boldRows[i];
        ++row;
        for (int c = 1; c <= int(job.columns.size()); ++c) {
            const TableColumn& col = job.columns[size_t(c - 1)];
            const QString text = cells.value(c - 1);
            const excel::Range cell = s.Cells(row, c);
            cell.Font().setSize(kTableSize);
            if (bold) cell.Font().setBold(true);
            const std::optional<double> value = col.number ? numberOf(text) : std::nullopt;
            if (value) {
                cell.setNumberFormat(formats[size_t(c - 1)]);
                cell.setValue(*value);
                // A bold row is a group's or a total's: the column's total counts the lines only.
                if (!bold) totals[size_t(c - 1)] += *value;
            } else {
                writeTextCell(cell, text);
                cell.setWrapText(true);
            }
        }
    }
    const bool anyTotal = std::any_of(job.columns.begin(), job.columns.end(), [](const TableColumn& c) { return c.total; });
    if (anyTotal) {
        ++row;
        writeTextCell(s.Cells(row, 1), QStringLiteral("Итого"));
        for (int c = 1; c <= int(job.columns.size()); ++c) {
            const excel::Range cell = s.Cells(row, c);
            cell.Font().setBold(true);
            cell.Font().setSize(kTableSize);
            if (!job.columns[size_t(c - 1)].total) continue;
            cell.setNumberFormat(formats[size_t(c - 1)]);
            // Adding binary fractions leaves tails, as 0.1 + 0.2 gives 0.30000000000000004;
            // rounding to three decimals removes them from the stored value.
            cell.setValue(dao::roundHalfEven(totals[size_t(c - 1)], 3));
        }
    }
    excel::SetRangeBorders(s.Range(s.Cells(top, 1), s.Cells(row, columns)));
    excel::PageSetup& p = s.pageSetup();
    double width = 0;
    for (const TableColumn& c : job.columns) width += c.width;
    // One text column of 28 and six number columns of 11 make 94 and stay upright; a seventh makes
    // 105 and turns the page.
    p.orientation = width > 95 ? excel::xlLandscape : excel::xlPortrait;
    p.leftMargin = p.rightMargin = 0.4;
    p.fitToPage = true;
    p.fitToPagesWide = 1;
    // Zero sets no limit on the height, so a long list runs on over as many pages as it needs.
    p.fitToPagesTall = 0;
    p.printTitleRows = std::pair{top, top};
    // A list spread over pages side by side names its rows on each of them.
    p.printTitleColumns = std::pair{1, lastNamingColumn(job)};
}

QString PrintTableSheet(const TableSheetJob& job) {
    if (job.rows.empty()) {
        ui::msgBox(QString::fromUtf8(kEmptyTableText), ui::OkOnly | ui::Exclamation, ui::appTitle());
        return {};
    }
    excel::Application app;
    excel::Workbook& book = app.addWorkbook();
    excel::Worksheet& sheet = *book.sheet(0);
    sheet.setName(excel::SheetName(job.title));
    WriteTableSheet(sheet, job);
    return savePrintout(book, job.fileBase, job.kindWord);
}

}  // namespace printouts
