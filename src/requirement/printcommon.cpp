#include "requirement/printcommon.h"

#include "calc/common.h"
#include "platform/excel/evaluation.h"
#include "platform/excel/numberformat.h"
#include "platform/excel/printing.h"
#include "platform/files/wholefile.h"
#include "platform/settings/settings.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "stock/workcopy.h"
#include "shell/startupsettings.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <map>

namespace requirement {

namespace {

const QString kUser = QStringLiteral("User");

// A stored setting, or fallback when the key holds an empty text.
QString orWhenEmpty(const QString& text, const QString& empty) { return text.isEmpty() ? empty : text; }

}  // namespace

void printProgress(const QString& percent) {
    ui::setStatusText(kPrintProgressText + percent);
}

void refusePrint(const QString& text) { ui::msgBox(text, ui::OkOnly | ui::Exclamation, ui::appTitle()); }

QString noActiveEatersText() { return QStringLiteral("Печать невозможна! Нет активных типов довольствующихся!"); }

std::vector<EaterType> ActiveEaterTypes(dao::Database& db, long long dayMenuId) {
    std::vector<EaterType> types;
    for (dao::RecordsetPtr rs = db.openRecordset(
             // The few types, each asked whether the day feeds any: no work table to sort and
             // make distinct the day's lines, as a join of the lines would need.
             QStringLiteral("SELECT t.id, t.shname FROM type_eating AS t WHERE EXISTS ("
                            "SELECT 1 FROM day_menu_point AS dm JOIN quantity_eating AS q ON q.id_day_menu_point = dm.id "
                            "WHERE dm.id_day_menu = ?1 AND q.id_type_eating = t.id AND q.quantity > 0) ORDER BY t.id"),
             {dayMenuId});
         !rs->eof(); rs->moveNext())
        types.push_back({rs->value(0).toLongLong(), dao::valueText(rs->value(1))});
    return types;
}

double PlannedEaterCost(dao::Database& db, qint64 eaterType, const QDate& date) {
    return calc::num(db.scalar(QStringLiteral("SELECT stoim FROM plstoim WHERE id_type_eating = ?1 AND date(pldate) <= date(?2) "
                                              "ORDER BY pldate DESC LIMIT 1"),
                               {eaterType, date}));
}

QDate menuDate(dao::Database& db, const RequirementPrintContext& ctx) { return stock::dayMenuDate(db, ctx.dayMenuId); }

QString menuNumber(dao::Database& db, const RequirementPrintContext& ctx) {
    return dao::valueText(db.scalar(QStringLiteral("SELECT nom FROM day_menu WHERE id = ?1"), {ctx.dayMenuId}));
}

bool requireStored(const RequirementPrintContext& ctx) {
    if (ctx.requirementId != 0) return true;
    ui::msgBox(QStringLiteral("Меню-требование не сохранено. Печать невозможна."), ui::OkOnly | ui::Exclamation,
               ui::appTitle());
    return false;
}

PrintSettings PrintSettings::read(const QString& totalSizeDefault) {
    // Each key with the text it reads as when missing.
    const QStringList v = settings::GetSettings(kUser, {{QStringLiteral("Schrif"), QStringLiteral("8")},
                                                        {QStringLiteral("Schrif1"), QString()},
                                                        {QStringLiteral("Schrif2"), totalSizeDefault},
                                                        {QStringLiteral("ChOdin"), QStringLiteral("1")},
                                                        {QStringLiteral("SortShif"), QString()},
                                                        {QStringLiteral("Dub"), QString()},
                                                        {QStringLiteral("GroupMT"), QString()}});
    PrintSettings s;
    s.Schrif = v[0];
    s.Schrif1 = orWhenEmpty(v[1], QStringLiteral("10"));
    s.Schrif2 = orWhenEmpty(v[2], QStringLiteral("12"));
    s.ChOdin = orWhenEmpty(v[3], QStringLiteral("1"));
    s.SortShif = orWhenEmpty(v[4], QStringLiteral("0"));
    s.Dub = orWhenEmpty(v[5], QStringLiteral("1"));
    s.GroupMT = v[6];
    return s;
}

bool PrintSettings::groupByDishes() const {
    bool ok = false;
    return dao::parseNumber(GroupMT, &ok) == 1 && ok;
}

bool PrintSettings::onePortion() const {
    bool ok = false;
    const double v = dao::parseNumber(ChOdin, &ok);
    return !ok || v != 0;
}

QString MoneyFormat() {
    return shell::settings().RoundDigits > 0 ? QStringLiteral("0.") + QString(shell::settings().RoundDigits, QLatin1Char('0')) : QStringLiteral("0");
}

void WriteMoney(const excel::Range& cell, double amount) {
    cell.setNumberFormat(MoneyFormat());
    cell.setValue(dao::roundHalfEven(amount, shell::settings().RoundDigits));
}

QString PerPersonTotalFormula(const std::vector<std::pair<QString, QString>>& costAndEaters) {
    if (costAndEaters.empty()) return QStringLiteral("=0");
    QStringList products, eaters;
    for (const auto& [cost, count] : costAndEaters) {
        products << cost + QLatin1Char('*') + count;
        eaters << count;
    }
    const QString allEaters = QStringLiteral("СУММ(") + eaters.join(QLatin1Char(';')) + QLatin1Char(')');
    return QStringLiteral("=ЕСЛИ(%1=0;0;ОКРУГЛ((%2)/%1;%3))").arg(allEaters, products.join(QLatin1Char('+'))).arg(shell::settings().RoundDigits);
}

void writeText(const excel::Range& cell, const QString& text) {
    cell.setNumberFormat(QStringLiteral("@"));
    cell.setValue(text);
}

bool templateFound(const QString& name) {
    if (!QFileInfo::exists(excel::templatePath(name))) {
        ui::msgBox(QStringLiteral("Шаблон Меню-требования не найден! Он должен находиться в файле \"") + name +
                       QStringLiteral(".xlsx\" в папке \"Шаблоны\". Печать невозможна"),
                   ui::OkOnly | ui::Exclamation, ui::appTitle());
        return false;
    }
    return true;
}

bool openTemplate(excel::Application& app, const QString& name) {
    if (!templateFound(name)) return false;
    app.addWorkbook(excel::templatePath(name));
    return true;
}

QString r1c1(int row, int column) {
    QString out;
    appendR1C1(out, row, column);
    return out;
}

void appendR1C1(QString& out, int row, int column) {
    out += u'R';
    excel::appendDecimal(out, row);
    out += u'C';
    excel::appendDecimal(out, column);
}

void SettlePortionFormats(excel::Worksheet& sheet, excel::FormulaValues& values) {
    std::vector<double> shown;                   // the figures of every portion cell of the sheet
    std::vector<excel::SharedStyle*> portions;  // those cells' formats
    const excel::Style* other = nullptr;  // the format last met that is not a portion's: rows run in one format
    sheet.forEachCellRestyling({1, 1, excel::kMaxRows, excel::kMaxColumns},
                               [&](int row, int column, const excel::Cell& cell, excel::SharedStyle& style) {
                                   if (&*style == other) return;
                                   if (style->numberFormat != kPortionFormat) {
                                       other = &*style;
                                       return;
                                   }
                                   portions.push_back(&style);
                                   bool number = false;
                                   const double v = (cell.formula.isEmpty() ? cell.value : values.value(sheet, row, column, cell)).toDouble(&number);
                                   if (number) shown.push_back(v);
                               });
    // One format for the whole sheet, at least one decimal, as the grams of a portion always
    // showed: a form's portion cells stand in rows across dishes and types and in columns down
    // products, and "8,0" beside or under "6,667" reads as another kind of figure. Each format a
    // cell had is changed once.
    const QString format = excel::fixedNumberFormat(std::max(1, excel::decimalsShowing(shown, 3)), false);
    std::map<const excel::Style*, excel::SharedStyle> changed;
    for (excel::SharedStyle* style : portions) {
        const auto [it, added] = changed.try_emplace(&**style, *style);
        if (added) it->second.modify([&format](excel::Style& s) { s.numberFormat = format; });
        *style = it->second;
    }
}

void NamePages(excel::Worksheet& sheet, const QString& formName, const QString& number, const QDate& date) {
    QString title = formName + QStringLiteral(" №") + number + QStringLiteral(" на ") + date.toString(QStringLiteral("dd.MM.yyyy"));
    // "&" starts a code of the footer: a name's own is doubled.
    sheet.pageSetup().footer = QStringLiteral("&L&8") + title.replace(QLatin1Char('&'), QStringLiteral("&&")) +
                               QStringLiteral("&R&8Лист &P из &N");
}

void SettleFigureColumns(excel::Workbook& book, excel::Worksheet& sheet) {
    // A day of a large kitchen gives figures wider than the form's narrow dish columns. The
    // formats, the widths and the save read the book's formula values, computed once.
    SettlePortionFormats(sheet, book.formulaValues());
    sheet.widenColumnsForNumbers();
}

namespace {

// A sheet of a copied book laid out as the save lays it, the footer every form names its pages by
// given its room where the sheet is not named yet (`named`).
void layOutAsSaved(excel::Workbook& copy, excel::Worksheet& laid, bool named) {
    if (named && laid.pageSetup().footer.isEmpty()) NamePages(laid, {}, {}, {});
    SettleFigureColumns(copy, laid);
    excel::fitRowsToType(laid);
    excel::layOutPages(laid);
}

// The sheet's pages laid out as the save lays them, on a copy of its book.
SavedPages layOutCopy(const excel::Worksheet& sheet, bool named) {
    const excel::Workbook* book = sheet.Parent();
    if (!book) return {excel::plannedColumnBands(sheet), sheet.pageSetup().rowBreaks, 0, 0};
    const std::unique_ptr<excel::Workbook> copy = book->clone();
    excel::Worksheet& laid = *copy->sheet(book->indexOf(&sheet));
    layOutAsSaved(*copy, laid, named);
    const excel::PageSetup& p = laid.pageSetup();
    double closing = 0, table = 0;
    if (const auto rows = p.closingRows) {
        for (int r = rows->first; r <= rows->second; ++r) closing += excel::rowPoints(laid, r);
        for (int r = p.rowBreaks.empty() ? 1 : p.rowBreaks.back(); r < rows->first; ++r) table += excel::rowPoints(laid, r);
    }
    return {excel::plannedColumnBands(laid), p.rowBreaks, closing, excel::pageRowPoints(laid, p.zoom / 100.0), table, p.zoom};
}

}  // namespace

std::vector<std::pair<int, int>> SavedColumnBands(const excel::Worksheet& sheet) { return layOutCopy(sheet, false).bands; }

SavedPages SavedPageLayout(const excel::Worksheet& sheet) { return layOutCopy(sheet, true); }

std::unique_ptr<excel::Workbook> SavedLayoutBook(const excel::Worksheet& sheet) {
    const excel::Workbook* book = sheet.Parent();
    if (!book) return nullptr;
    std::unique_ptr<excel::Workbook> copy = book->clone();
    layOutAsSaved(*copy, *copy->sheet(book->indexOf(&sheet)), true);
    return copy;
}

excel::Worksheet& SavedLayoutSheet(excel::Workbook& laidBook, const excel::Worksheet& sheet) {
    return *laidBook.sheet(sheet.Parent()->indexOf(&sheet));
}

namespace {

// Whether the page of rows first..last and columns left..right prints: something is written in
// it, or a cell of it is framed or filled.
bool pagePrints(const excel::Worksheet& laid, int first, int last, int left, int right) {
    if (!excel::roomIsEmpty(laid, first, last, left, right)) return true;
    bool drawn = false;
    laid.forEachCell({first, left, last, right}, [&](int, int, const excel::Cell& cell) {
        const excel::Style& style = *cell.style;
        drawn = drawn || style.fillColorIndex != excel::xlNone ||
                std::any_of(style.borders.begin(), style.borders.end(), [](const excel::Border& b) { return b.drawn(); });
    });
    return drawn;
}

}  // namespace

size_t PagesPrinting(const excel::Worksheet& sheet) {
    const std::unique_ptr<excel::Workbook> book = SavedLayoutBook(sheet);
    if (!book) return 0;
    const excel::Worksheet& laid = SavedLayoutSheet(*book, sheet);
    const excel::Rect area = excel::printedArea(laid);
    const std::vector<std::pair<int, int>> bands = excel::plannedColumnBands(laid);
    const std::vector<int> starts = [&] {
        std::vector<int> out{area.top};
        out.insert(out.end(), laid.pageSetup().rowBreaks.begin(), laid.pageSetup().rowBreaks.end());
        return out;
    }();
    size_t printing = 0;
    for (size_t k = 0; k < starts.size(); ++k) {
        const int last = k + 1 < starts.size() ? starts[k + 1] - 1 : area.bottom;
        for (const auto& [left, right] : bands) printing += pagePrints(laid, starts[k], last, left, right) ? 1 : 0;
    }
    return printing;
}

bool PageDownShortOfAThird(const excel::Worksheet& sheet, int headingFirst, int tableFirst, HeadingAlonePage headingAlone) {
    const std::unique_ptr<excel::Workbook> book = SavedLayoutBook(sheet);
    if (!book) return false;
    const excel::Worksheet& laid = SavedLayoutSheet(*book, sheet);
    const excel::PageSetup& p = laid.pageSetup();
    const std::vector<int>& breaks = p.rowBreaks;
    const excel::Rect area = excel::printedArea(laid);
    const int bottom = area.bottom;
    // At the scale the page prints with: fitted to a page wide, not at the zoom it keeps.
    const double room = excel::pageRowPoints(laid, excel::printScale(laid, area.left, area.right));
    for (size_t k = 0; k < breaks.size(); ++k) {
        const int first = breaks[k], last = k + 1 < breaks.size() ? breaks[k + 1] - 1 : bottom;
        if (headingAlone == HeadingAlonePage::Excused && first <= headingFirst && last < tableFirst) continue;
        const double table = excel::rowsPoints(laid, std::max(first, tableFirst), last);
        // A repeated heading takes its room of every page already; a page that starts at the
        // repeated rows shows them as rows, with their room.
        const bool titlesAsRows = p.printTitleRows && first <= p.printTitleRows->first;
        const double titles = titlesAsRows ? excel::rowsPoints(laid, p.printTitleRows->first, p.printTitleRows->second) : 0;
        const double headed = excel::rowsPoints(laid, std::max(first, headingFirst), std::min(last, tableFirst - 1));
        if (table < (room + titles - headed) / 3) return true;
    }
    return false;
}

namespace {

// The last of the rows first..last with the texts merged down from among them that print whole on
// a page only (excel::textWholeDownOnly: a product's name over its two rows).
int rowsWithTheirTexts(const excel::Worksheet& sheet, int first, int last) {
    for (bool grown = true; grown;) {
        grown = false;
        for (const excel::Rect& m : sheet.merges())
            if (m.top >= first && m.top <= last && m.bottom > last && excel::textWholeDownOnly(sheet, m)) {
                last = m.bottom;
                grown = true;
            }
    }
    return last;
}

int pagesDownNeededLaid(const excel::Worksheet& laid, int headingFirst, int tableFirst) {
    const excel::PageSetup& p = laid.pageSetup();
    const excel::Rect area = excel::printedArea(laid);
    const double page = excel::pageRowPoints(laid, excel::printScale(laid, area.left, area.right));
    const double titles = p.printTitleRows ? excel::rowsPoints(laid, p.printTitleRows->first, p.printTitleRows->second) : 0;
    const int titlesFirst = p.printTitleRows ? p.printTitleRows->first : 0;
    const int firstRowLast = rowsWithTheirTexts(laid, tableFirst, tableFirst);
    constexpr double kRounding = 1e-9;
    int pages = 1;
    double used = 0, room = page + titles;
    for (int row = area.top; row <= area.bottom;) {
        // The heading with its first row where a page holds them; else each row on its own.
        const double fresh = page + (row == titlesFirst ? titles : 0);
        int last = rowsWithTheirTexts(laid, row, row == headingFirst ? firstRowLast : row);
        if (excel::rowsPoints(laid, row, last) > fresh + kRounding) last = row;
        const double size = excel::rowsPoints(laid, row, last);
        if (used > 0 && used + size > room + kRounding) {
            ++pages;
            used = excel::turnedPartGrowth(laid, row, room - used);
            room = fresh;
        }
        used += size;
        row = last + 1;
    }
    return pages;
}

}  // namespace

PagesNeeded PagesNeededToPrint(const excel::Worksheet& sheet, int headingFirst, int tableFirst) {
    const std::unique_ptr<excel::Workbook> book = SavedLayoutBook(sheet);
    if (!book) return {};
    const excel::Worksheet& laid = SavedLayoutSheet(*book, sheet);
    return {excel::bandsNeeded(laid), pagesDownNeededLaid(laid, headingFirst, tableFirst)};
}

int PagesDownNeeded(const excel::Worksheet& sheet, int headingFirst, int tableFirst) {
    return PagesNeededToPrint(sheet, headingFirst, tableFirst).down;
}

double WrappedTextPoints(const QString& text, const excel::FontStyle& font, double width) {
    // As the save sizes a wrapped text's rows: each line 1,25 times the type, a point of room at
    // either edge; a character of the width kept for the cell's padding.
    constexpr double kLineSpacing = 1.25, kRoom = 2, kPadding = 1;
    return excel::wordWrappedLines(text, font, width - kPadding) * font.size * kLineSpacing + kRoom;
}

std::pair<int, int> PrintedColumns(const excel::Worksheet& sheet, int row, int column) {
    const excel::Cell* cell = sheet.cell(row, column);
    if (cell && cell->style->wrapText && !sheet.mergeAt(row, column)) return {column, column};
    return excel::shownColumns(sheet, row, column);
}

void FitRowsToWrappedTexts(excel::Worksheet& sheet, const excel::Rect& area) {
    constexpr double kPointsPerPixel = 0.75;
    std::vector<std::pair<excel::Rect, double>> needs;  // each text's area and the height it needs
    sheet.forEachCell(area, [&](int row, int column, const excel::Cell& cell) {
        if (!cell.hasContent() || !cell.style->wrapText || cell.style->orientation != 0 || !cell.formula.isEmpty() ||
            cell.value.typeId() != QMetaType::QString)
            return;
        const excel::Rect at = sheet.mergeAt(row, column).value_or(excel::Rect{row, column, row, column});
        if (at.top != row || at.left != column) return;
        needs.emplace_back(at, WrappedTextPoints(sheet.text(row, column), cell.style->font, excel::columnsWidth(sheet, at.left, at.right)));
    });
    for (const auto& [at, need] : needs) {
        // A row of no height of its own is given a line of its type at the least.
        const double size = sheet.styleAt(at.top, at.left).font.size;
        const auto height = [&](int r) { return sheet.rowHeight(r) ? excel::rowPoints(sheet, r) : excel::lineOfTypePoints(size); };
        double above = 0;
        for (int r = at.top; r < at.bottom; ++r) above += height(r);
        if (above + height(at.bottom) >= need) continue;
        sheet.setRowHeight(at.bottom, std::ceil((need - above) / kPointsPerPixel) * kPointsPerPixel);
    }
}

void RepeatHeadingWhereRoom(excel::Worksheet& sheet) {
    excel::PageSetup& p = sheet.pageSetup();
    if (!p.printTitleRows) return;
    const auto [first, last] = *p.printTitleRows;
    excel::fitTextHeights(sheet, first, last);
    double heading = 0;
    for (int row = first; row <= last; ++row) heading += excel::rowPoints(sheet, row);
    if (heading <= excel::pageRowPoints(sheet, 1)) return;
    p.headingRows = p.printTitleRows;
    p.printTitleRows.reset();
}

QString savePrintout(excel::Workbook& book, const QString& baseName, const QDate& date) {
    // Again here: cells written after the signatures (a header moved beside them) count too.
    for (int n = 0; n < book.sheetCount(); ++n) {
        book.sheet(n)->pageSetup().typeAsChosen = true;  // its sizes are the print settings'
        SettleFigureColumns(book, *book.sheet(n));
        excel::fitRowsToType(*book.sheet(n));
    }
    const QString path = excel::saveDocument(book, baseName + QLatin1Char(' ') + date.toString(QStringLiteral("dd.MM.yyyy")));
    if (path.isEmpty()) {
        ui::msgBox(files::WithReason(QStringLiteral("Печатная форма меню-требования выполнена, но не сохранена в файле."), book.saveError()),
                   ui::OkOnly | ui::Information, ui::appTitle());
        ui::setStatusText(QStringLiteral("Печатная форма меню-требования выполнена, но не сохранена."));
        return {};
    }
    ui::msgBox(QStringLiteral("Печатная форма меню-требования выполнена и сохранена в файле \"") + QFileInfo(path).fileName() +
                   QStringLiteral("\"."),
               ui::OkOnly | ui::Information, ui::appTitle());
    ui::setStatusText(QStringLiteral("Печатная форма меню-требования выполнена."));
    excel::showDocument(path);
    return path;
}

}  // namespace requirement
