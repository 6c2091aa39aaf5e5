// The shared frame of every report sheet: heading, table header, typed cells, signatures, page
// set-up, saving and the empty result.

#include "reports/reportsheet.h"

#include "calc/common.h"
#include "platform/excel/constants.h"
#include "platform/excel/numberformat.h"
#include "platform/excel/printing.h"
#include "platform/excel/textwidth.h"
#include "platform/files/wholefile.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "shell/utilities.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <optional>

namespace reports {

namespace {

// A Null and a value of blanks alone both come out as an empty string, so one isEmpty test catches
// either.
QString textOf(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// The row of INF, its fields read by name; a field an old file lacks reads Null.
struct InfRow {
    dao::RecordsetPtr rs;
    // With no row in INF each field reads Null, so a database without an institution card still
    // yields an Institution. The end of the set is tested before the value is read.
    QVariant operator()(const char* name) const {
        const QString n = QString::fromUtf8(name);
        return rs && !rs->eof() && rs->hasField(n) ? rs->value(n) : QVariant();
    }
    QString person(const char* surname, const char* given, const char* patronymic) const {
        return shell::NameWithInitials((*this)(surname), (*this)(given), (*this)(patronymic)).trimmed();
    }
};

void frame(const excel::Range& r) { excel::SetRangeBorders(r); }

// In points: two lines of the 9-point caption type take 18 before the spacing between lines.
constexpr double kHeaderRowHeight = 24;

void small(const excel::Range& r, double size = kReportFontSize) { r.Font().setSize(size); }

}  // namespace

Institution ReadInstitution(dao::Database& db) {
    // Only the first row is used; the order by IDLU makes it the same row on each call.
    InfRow inf{db.openRecordset(QStringLiteral("SELECT * FROM INF ORDER BY IDLU"))};
    Institution result;
    result.name = textOf(inf("Naim"));
    result.director = inf.person("FamDir", "ImDir", "OtchDir");
    result.responsible = inf.person("famMat", "ImMat", "OtchMat");
    result.storekeeper = inf.person("famK", "ImK", "OtchK");
    result.accountant = inf.person("famB", "ImB", "OtchB");
    // The main currency is the one with status -1; if several are marked, the lowest IDVAL wins.
    result.currency = textOf(db.scalar(QStringLiteral("SELECT shnamev FROM VALUTA WHERE status = -1 ORDER BY IDVAL LIMIT 1")));
    return result;
}

// The id 0 of the first row is the value StoreName turns back into the same text. The id in the
// ordering keeps stores of equal name in a stable order.
std::vector<shell::InputRow> StoreChoices(dao::Database& db, bool withAll) {
    std::vector<shell::InputRow> rows;
    if (withAll) rows.push_back({QString::fromUtf8(kAllStoresText), 0});
    for (dao::RecordsetPtr rs = db.openRecordset(QStringLiteral("SELECT IDSS, name FROM STORAGES ORDER BY name, IDSS"));
         !rs->eof(); rs->moveNext())
        rows.push_back({rs->value(1).toString(), rs->value(0).toLongLong()});
    return rows;
}

QString StoreName(dao::Database& db, long long storeId) {
    if (storeId == 0) return QString::fromUtf8(kAllStoresText);
    return textOf(db.scalar(QStringLiteral("SELECT name FROM STORAGES WHERE IDSS = ?1"), {storeId}));
}

namespace {

// A day as the headings print it. A book of thousands of sheets heads each with the same two
// days (its period's): the texts of the two days asked last are kept.
QString dayText(const QDate& day) {
    struct Kept {
        QDate day;
        QString text;
    };
    // One pair of slots per thread, so no lock is needed. The text is returned as a copy and stays
    // good after its slot is overwritten.
    thread_local std::array<Kept, 2> kept;
    thread_local std::size_t older = 0;
    // A slot not yet filled has a null text and does not count as a match.
    for (const Kept& k : kept)
        if (k.day == day && !k.text.isNull()) return k.text;
    Kept& k = kept[older];
    // The slots are overwritten in turn, and a hit does not change the turn: with A stored first
    // and B second, asking for A and then for C replaces A.
    older = 1 - older;
    k = {day, day.toString(QStringLiteral("dd.MM.yyyy"))};
    return k.text;
}

}  // namespace

QString PeriodText(const QDate& from, const QDate& to) {
    if (!from.isValid()) return QStringLiteral("на ") + dayText(to);
    const QString first = dayText(from);
    return QStringLiteral("за период с %1 по %2").arg(first, dayText(to));
}

QString QuantityFormat(int decimals) { return excel::fixedNumberFormat(decimals); }

// The sheet is held by reference and must outlive this object; the institution's values are
// copied.
ReportSheet::ReportSheet(excel::Worksheet& sheet, const Institution& institution, int columns, bool landscape)
    : sheet_(sheet), institution_(institution), columns_(columns), landscape_(landscape) {}

// Widths go to columns 1, 2 and so on; columns beyond the list keep the width they had. They are
// set outright, so a call after headerCell would undo its widening for long words.
void ReportSheet::setColumnWidths(std::initializer_list<double> widths) {
    int c = 1;
    for (double w : widths) sheet_.setColumnWidth(c++, w);
}

// The cell is taken at the row current at the moment of the call, so the same column gives another
// cell once row_ has moved.
excel::Range ReportSheet::cell(int column) { return sheet_.Cells(row_, column); }

void ReportSheet::line(const QString& text, bool bold, int alignment) {
    const excel::Range r = sheet_.Range(sheet_.Cells(row_, 1), sheet_.Cells(row_, columns_));
    r.Merge();
    r.setHorizontalAlignment(alignment);
    small(r, bold ? kReportFontSize + 2 : kReportFontSize);
    r.Font().setBold(bold);
    r.setWrapText(true);
    // The text format goes in before the value, so that a text reading as a number or a date is
    // kept as typed. The value belongs in column 1, the cell a merged range shows.
    cell(1).setNumberFormat(QStringLiteral("@"));
    cell(1).setValue(text);
    ++row_;
}

void ReportSheet::heading(const Heading& h) {
    // The text lines below advance row_, while the codes box has to start beside the first of
    // them, so the starting row is remembered. In an 8-column official form the texts span columns
    // 1 to 6 and the box takes 7 and 8.
    const int top = row_;
    // The codes box of an official form stands at the right of the first rows.
    const int textLast = h.okud.isEmpty() ? columns_ : std::max(1, columns_ - 2);
    // Does what line() does, but stops at textLast: a merge across the whole table would run into
    // the codes box.
    auto textLine = [&](const QString& text, bool bold, int alignment) {
        const excel::Range r = sheet_.Range(sheet_.Cells(row_, 1), sheet_.Cells(row_, textLast));
        r.Merge();
        r.setHorizontalAlignment(alignment);
        r.setWrapText(true);
        small(r, bold ? kReportFontSize + 2 : kReportFontSize);
        r.Font().setBold(bold);
        cell(1).setNumberFormat(QStringLiteral("@"));
        cell(1).setValue(text);
        ++row_;
    };
    textLine(QStringLiteral("Учреждение: ") + institution_.name, false, excel::xlLeft);
    if (!h.store.isEmpty()) textLine(QStringLiteral("Склад: ") + h.store, false, excel::xlLeft);
    if (!institution_.responsible.isEmpty())
        textLine(QStringLiteral("Материально ответственное лицо: ") + institution_.responsible, false, excel::xlLeft);
    textLine(h.title, true, excel::xlCenter);
    if (!h.subtitle.isEmpty()) textLine(h.subtitle, false, excel::xlCenter);
    // The end date decides whether a period is printed at all; a start date alone prints nothing.
    if (h.to.isValid()) textLine(PeriodText(h.from, h.to), false, excel::xlCenter);
    if (h.money && !institution_.currency.isEmpty()) textLine(QStringLiteral("Суммы в валюте: ") + institution_.currency, false, excel::xlRight);
    if (!h.okud.isEmpty()) {
        const int c = columns_;
        const QString codes[][2] = {{QStringLiteral("Форма по ОКУД"), h.okud},
                                    {QStringLiteral("Дата"), dayText(h.to)},
                                    {QStringLiteral("по ОКПО"), QString()}};
        // The caption stands alone in the last column of the top row; the three pairs of label and
        // value follow in rows top + 1 to top + 3.
        sheet_.Cells(top, c).setValue(QStringLiteral("Коды"));
        sheet_.Cells(top, c).setHorizontalAlignment(excel::xlCenter);
        small(sheet_.Cells(top, c));
        frame(sheet_.Cells(top, c));
        for (int i = 0; i < 3; ++i) {
            const excel::Range label = sheet_.Cells(top + 1 + i, c - 1);
            label.setValue(codes[i][0]);
            label.setHorizontalAlignment(excel::xlRight);
            small(label);
            const excel::Range value = sheet_.Cells(top + 1 + i, c);
            // As text, a code such as "0504035" keeps its leading zero.
            value.setNumberFormat(QStringLiteral("@"));
            value.setValue(codes[i][1]);
            value.setHorizontalAlignment(excel::xlCenter);
            small(value);
            frame(value);
        }
        // The box fills four rows, which the texts may not reach. With only the institution and
        // the title printed, row_ is top + 2 and is raised to top + 4, so the table cannot start
        // beside the box.
        row_ = std::max(row_, top + 4);
    }
    ++row_;
}

// Takes absolute rows and leaves row_ alone, so the caller moves to the row under the header
// itself. Row heights are only raised: a row with no height set counts as 0 and gets the minimum,
// a taller one stays.
void ReportSheet::headerCell(int r1, int c1, int r2, int c2, const QString& text) {
    const excel::Range r = sheet_.Range(sheet_.Cells(r1, c1), sheet_.Cells(r2, c2));
    if (r1 != r2 || c1 != c2) r.Merge();
    r.setHorizontalAlignment(excel::xlCenter);
    r.setVerticalAlignment(excel::xlCenter);
    r.setWrapText(true);
    small(r);
    r.Font().setBold(true);
    // A caption stays text, even one that reads as a number ("01.12").
    sheet_.Cells(r1, c1).setNumberFormat(QStringLiteral("@"));
    sheet_.Cells(r1, c1).setValue(text);
    // Given only the cell, not the text, so the caption and its font must already be in place.
    excel::fitLongestWord(sheet_, r1, c1);
    frame(r);
    // Room for two lines of a wrapped caption in each header row.
    for (int row = r1; row <= r2; ++row)
        if (sheet_.rowHeight(row).value_or(0) < kHeaderRowHeight) sheet_.setRowHeight(row, kHeaderRowHeight);
}

// The current row must be the one directly under the header. With a header in rows 6 and 7 and the
// numbers in row 8, rows 6 to 8 are repeated on each page.
void ReportSheet::numberRow(int headerFirstRow) {
    for (int c = 1; c <= columns_; ++c) {
        const excel::Range r = cell(c);
        r.setValue(c);
        r.setHorizontalAlignment(excel::xlCenter);
        small(r, kReportFontSize - 1);
    }
    frame(sheet_.Range(cell(1), cell(columns_)));
    // Must come before row_ moves on, or the first row of data would be repeated too.
    repeatRows(headerFirstRow, row_);
    ++row_;
}

// The sheet holds one such range, so a later call replaces an earlier one.
void ReportSheet::repeatRows(int first, int last) { sheet_.pageSetup().printTitleRows = std::pair{first, last}; }

namespace {

// How a typed cell of a table looks besides the report's font size: its number format, its
// alignment where it has one of its own, and whether its text wraps.
struct CellLook {
    QString numberFormat;
    // Without a value the cell's alignment is not touched; likewise a false wrap does not switch
    // wrapping off.
    std::optional<int> alignment{};
    bool wrap = false;
};

// The cell given its look in one change of format, then its value (none when not valid): the
// format comes first, so that a text stays text.
void put(const excel::Range& r, const QVariant& value, const CellLook& look) {
    r.changeStyle([&](excel::Style& s) {
        s.numberFormat = look.numberFormat;
        if (look.alignment) s.horizontalAlignment = *look.alignment;
        if (look.wrap) s.wrapText = true;
        s.font.size = kReportFontSize;
    });
    if (value.isValid()) r.setValue(value);
}

}  // namespace

void ReportSheet::text(int column, const QString& value) {
    put(cell(column), value, {QStringLiteral("@"), std::nullopt, true});
}

// The decimals shape only what is shown; the cell holds the value unrounded.
void ReportSheet::quantity(int column, double value, int decimals) { put(cell(column), value, {QuantityFormat(decimals)}); }

void ReportSheet::money(int column, double value) { put(cell(column), value, {QString::fromUtf8(kMoneyFormat)}); }

void ReportSheet::date(int column, const QDate& value) {
    // A QVariant made from an invalid QDate would itself be valid and be written, so an empty one
    // is passed: the cell gets its format and stays blank.
    put(cell(column), value.isValid() ? QVariant(value) : QVariant(), {QString::fromUtf8(kDateFormat), excel::xlCenter});
}

void ReportSheet::integer(int column, long long value) { put(cell(column), value, {QStringLiteral("0"), excel::xlCenter}); }

// The text is written into the first cell before the merge. When last is not beyond first, it
// stays an ordinary single cell.
void ReportSheet::mergedText(int first, int last, const QString& value) {
    text(first, value);
    if (last > first) sheet_.Range(cell(first), cell(last)).Merge();
}

// Call it once the row's cells are filled, since they are addressed through row_. It styles
// columns 1 to columns_, including cells left without a value.
void ReportSheet::endRow(bool bold) {
    excel::SetRangeBorders(sheet_.Range(cell(1), cell(columns_)), false, [bold](excel::Style& s) {
        s.font.size = kReportFontSize;
        if (bold) s.font.bold = true;
        s.verticalAlignment = excel::xlTop;
    });
    ++row_;
}

int ReportSheet::roleColumns(const std::vector<Signature>& lines) const {
    // A third of the table, widened until the longest word of a role fits whole; the role wraps
    // at its words within it.
    double longestWord = 0;
    // The words are measured in the size the roles are printed in, or the width found would not
    // fit them.
    excel::FontStyle font;
    font.size = kReportFontSize;
    for (const Signature& s : lines)
        for (const QString& word : s.role.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            longestWord = std::max(longestWord, excel::textWidthInCharacters(word, font) + 1);
    // With 9 columns the role starts at 3 and may grow to 7, leaving two for the signing line and
    // the name. The loop compares real column widths, so these must be set before the signatures
    // are written.
    int last = std::max(1, columns_ / 3);
    while (last < columns_ - 2 && excel::columnsWidth(sheet_, 1, last) < longestWord) ++last;
    return last;
}

// The role's width is worked out once for the whole list, so that the signing lines stand under
// one another.
void ReportSheet::signatures(const std::vector<Signature>& lines) {
    // Role, then the signing line and the name, sharing what the role leaves.
    const int third = roleColumns(lines);
    // With 9 columns and a role of 3, the signing line takes columns 4 to 6 and the name 7 to 9.
    // The lower bounds give each at least one column in a narrow table.
    const int rest = std::max(2, columns_ - third);
    const int signFirst = third + 1, signLast = std::max(signFirst, third + rest / 2);
    const int nameFirst = signLast + 1, nameLast = std::max(nameFirst, columns_);
    for (const Signature& s : lines) {
        // Leaves a blank row above each signature. From row 20 the first role stands in row 21 and
        // its captions in 22; the next role stands in 24.
        ++row_;
        const excel::Range role = sheet_.Range(cell(1), cell(third));
        role.Merge();
        role.setWrapText(true);
        // A long role wraps and makes the row taller; at the bottom its last line stays level with
        // the line to sign on.
        role.setVerticalAlignment(excel::xlBottom);
        cell(1).setNumberFormat(QStringLiteral("@"));
        cell(1).setValue(s.role);
        small(role);
        const excel::Range sign = sheet_.Range(cell(signFirst), cell(signLast));
        sign.Merge();
        sign.Borders(excel::xlEdgeBottom).setLineStyle(excel::xlContinuous);
        const excel::Range name = sheet_.Range(cell(nameFirst), cell(nameLast));
        name.Merge();
        name.Borders(excel::xlEdgeBottom).setLineStyle(excel::xlContinuous);
        cell(nameFirst).setNumberFormat(QStringLiteral("@"));
        cell(nameFirst).setValue(s.name);
        cell(nameFirst).setHorizontalAlignment(excel::xlCenter);
        small(name);
        ++row_;
        const std::pair<int, int> under[] = {{signFirst, signLast}, {nameFirst, nameLast}};
        const QString captions[] = {QStringLiteral("(подпись)"), QStringLiteral("(расшифровка подписи)")};
        for (int i = 0; i < 2; ++i) {
            const excel::Range r = sheet_.Range(cell(under[i].first), cell(under[i].second));
            r.Merge();
            r.setHorizontalAlignment(excel::xlCenter);
            cell(under[i].first).setValue(captions[i]);
            // As small as the columns' numbers, the report's smallest type, which its scale keeps readable.
            small(r, kReportFontSize - 1);
        }
        ++row_;
    }
}

// Comes after the sheet is filled, because the currency is put into captions already written.
void ReportSheet::finish() {
    excel::PageSetup& p = sheet_.pageSetup();
    p.orientation = landscape_ ? excel::xlLandscape : excel::xlPortrait;
    p.leftMargin = p.rightMargin = 0.4;
    p.topMargin = p.bottomMargin = 0.5;
    p.fitToPage = true;
    p.fitToPagesWide = 1;
    // Zero sets no limit on the height: the sheet is scaled to one page across and runs to as many
    // pages down as it needs.
    p.fitToPagesTall = 0;
    excel::nameCurrency(sheet_, institution_.currency);
}

QString SaveReport(excel::Workbook& book, const QString& baseName, const QDate& date) {
    QString name = baseName + QLatin1Char(' ') + date.toString(QStringLiteral("dd.MM.yyyy"));
    // Cleaned in place for use as a file name; the messages below quote baseName as it was given.
    shell::CleanText(name);
    const QString path = excel::saveDocument(book, name);
    // An empty path means the save failed. The reason comes from the workbook, and the function
    // returns before trying to open a document.
    if (path.isEmpty()) {
        ui::msgBox(files::WithReason(QStringLiteral("Отчет \"%1\" сформирован, но не сохранен в файле.").arg(baseName), book.saveError()),
                   ui::OkOnly | ui::Exclamation, ui::appTitle());
        ui::setStatusText(QStringLiteral("Отчет не сохранен."));
        return {};
    }
    ui::setStatusText(QStringLiteral("Отчет \"%1\" сохранен в файле \"%2\".").arg(baseName, QFileInfo(path).fileName()));
    excel::showDocument(path);
    return path;
}

QString emptyResultText(const QString& title) {
    return QStringLiteral("Нет данных для отчета \"%1\" по выбранным условиям. Печатная форма не создана.").arg(title);
}

// The status text is replaced as well, or the bar would go on saying that the report is being
// made.
void ShowEmptyResult(const QString& title) {
    ui::msgBox(emptyResultText(title), ui::OkOnly | ui::Information, ui::appTitle());
    ui::setStatusText(QStringLiteral("Печатная форма не создана."));
}

// The text stays until something replaces it, as SaveReport and ShowEmptyResult do at their end.
void ShowReportProgress(const QString& title) {
    ui::setStatusText(QStringLiteral("Идет создание отчета \"%1\"...").arg(title));
}

shell::InputResult ThisMonthUpToToday() {
    shell::InputResult r;
    // Read once, so both dates come from the same day even if midnight passes between them.
    const QDate today = calc::today();
    r.reportDate = QDate(today.year(), today.month(), 1);
    r.reportDate2 = today;
    return r;
}

}  // namespace reports
