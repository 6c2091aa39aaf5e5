#pragma once
// What the printouts of a stored menu-requirement share: the window's context, the print
// settings of the user, the short names of the signatories, the template and the saving of the
// printed workbook, the signature block and the cost of the day for one eater.

#include "platform/dao/dao.h"
#include "platform/excel/workbook.h"
#include "shell/utilities.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>


namespace requirement {

// The menu-requirement a window prints: its day menu, the stored requirement (0 while it was
// never stored), the grouping of the day menu (1 by dish category, 2 by meal) and the store.
struct RequirementPrintContext {
    long long dayMenuId = 0;
    long long requirementId = 0;
    int dayMenuTypeStatus = 1;
    long long storeId = 0;
};

// "R9C13": a cell of the local formulas the printouts write.
QString r1c1(int row, int column);
// The same added to the end of `out`, as a sum of many cells is written.
void appendR1C1(QString& out, int row, int column);

// The day menu's date, the date of the printout's prices.
QDate menuDate(dao::Database& db, const RequirementPrintContext& ctx);
// The day menu's number as its forms print it.
QString menuNumber(dao::Database& db, const RequirementPrintContext& ctx);

// A requirement never stored cannot be printed: shows "Меню-требование не сохранено. Печать
// невозможна." and returns false.
bool requireStored(const RequirementPrintContext& ctx);

// The user's print settings, section "User", read once per printout. Font sizes stay texts.
struct PrintSettings {
    QString Schrif;    // general font size
    QString Schrif1;   // a product's quantity for all portions
    QString Schrif2;   // the total quantity for all dishes
    QString ChOdin;    // print the quantity for one portion
    QString SortShif;  // sort the products by their code
    QString Dub;       // repeat the table header on every page
    QString GroupMT;   // "1": dish rows by dishes, then by types of eaters
    // Grouping by dishes first; an absent setting or one that is no number groups by types.
    bool groupByDishes() const;
    // The quantity for one portion is printed beside the quantity for all eaters.
    bool onePortion() const;
    // Schrif2 is read with the default of the printout (8, the cook's copy 11).
    static PrintSettings read(const QString& totalSizeDefault = QStringLiteral("8"));
};

// The surname with initials, shared with the document printouts.
using shell::NameWithInitials;

// Whether the printout's template "<name>.xlsx" is there; the template message when it is not.
bool templateFound(const QString& name);

// The workbook of a printout's template "<name>.xlsx"; false with the template message when the
// file is missing.
bool openTemplate(excel::Application& app, const QString& name);

// Saves the printed workbook in "Документы" under the base name and the date, tells the user and
// shows it. Returns the path, empty when it could not be saved.
QString savePrintout(excel::Workbook& book, const QString& baseName, const QDate& date);

// Every page of the form's sheet says what it is at its foot: the form's name, the day menu's
// number and date on the left, "Лист N из M" on the right.
void NamePages(excel::Worksheet& sheet, const QString& formName, const QString& number, const QDate& date);

// The progress of a printout in the status bar: "Идет создание печатной формы меню-требования..."
// followed by the percentage given ("10%"); taken off when the printout ends.
inline const QString kPrintProgressText = QStringLiteral("Идет создание печатной формы меню-требования...");
void printProgress(const QString& percent = QString());
// A check that stops a printout: an exclamation box with the program's title.
void refusePrint(const QString& text);
// "Печать невозможна! Нет активных типов довольствующихся!"
QString noActiveEatersText();

// A type of eaters with eaters above 0 on some dish line of the day menu.
struct EaterType {
    qint64 id = 0;
    QString shname;
};
// Those types, ordered by id, read once: every printout labels and totals its rows by this list.
std::vector<EaterType> ActiveEaterTypes(dao::Database& db, long long dayMenuId);

// The planned cost of a day for one eater of the type: stoim of the latest planned cost dated on or
// before the date, 0 when there is none.
double PlannedEaterCost(dao::Database& db, qint64 eaterType, const QDate& date);

// Writes a text into a cell kept as text ("@"), so that a code such as "007" or a name that
// looks like a number or a date stays as it is.
void writeText(const excel::Range& cell, const QString& text);

// The number formats of the printouts, one per kind of number: money to the program's decimals,
// a quantity for all eaters (kilograms or the product's unit) to three decimals, the grams of one
// portion to up to three. WriteMoney rounds the amount to the program's decimals.
QString MoneyFormat();
inline const QString kQuantityFormat = QStringLiteral("0.000");
inline const QString kPortionFormat = QStringLiteral("0.0##");
void WriteMoney(const excel::Range& cell, double amount);
// The grams of a portion written in kPortionFormat take one format a sheet before the save: the
// decimals its figures have (one to three), so that "8,0" and "6,667" stand neither side by side
// nor one over the other. values: the formulas' values, computed once for the save.
void SettlePortionFormats(excel::Worksheet& sheet, excel::FormulaValues& values);
// A sheet's figures made final before its pages are planned: the portion formats settled and each
// column widened to its widest figure, from the book's formula values. The signatures place
// themselves, and the save lays the pages out, by these widths.
void SettleFigureColumns(excel::Workbook& book, excel::Worksheet& sheet);
// The bands of columns the sheet prints in as the save lays it out, figures and rows settled (the
// scale the save takes may differ from the one planned, a text it keeps whole on a page may move a
// break): laid out on a copy of its book. A form places what must stay on its first page across
// by these, never by a plan of its own.
std::vector<std::pair<int, int>> SavedColumnBands(const excel::Worksheet& sheet);
// The same layout, the pages named as every form names them at its end (their footer's room
// taken): its bands of columns, the rows that start its pages down after the first, the height
// its closing rows (the signatures) take, the room a page gives its rows under the repeated
// ones and the height of the rows above the closing ones on the last page down, in points, and
// the zoom it prints at.
struct SavedPages {
    std::vector<std::pair<int, int>> bands;
    std::vector<int> rowBreaks;
    double closingPoints = 0, pageRoom = 0, lastPageTable = 0;
    int zoom = 100;
    // Whether a page down starts under the table's last row `tableEnd`: the signatures stand alone on it.
    bool signaturesAlone(int tableEnd) const { return !rowBreaks.empty() && rowBreaks.back() > tableEnd; }
    // The pages it prints: its bands across by its pages down.
    size_t pageCount() const { return bands.size() * (rowBreaks.size() + 1); }
    // Whether a page down starts at one of rows first..last: a block of them is parted.
    bool pageStartsWithin(int first, int last) const {
        return std::any_of(rowBreaks.begin(), rowBreaks.end(), [&](int b) { return first <= b && b <= last; });
    }
};
SavedPages SavedPageLayout(const excel::Worksheet& sheet);
// The pages the sheet prints as the save lays it out: of its bands across by its pages down, those
// holding something in their own rows and columns (a reader leaves out a page that holds none).
size_t PagesPrinting(const excel::Worksheet& sheet);
// A copy of the sheet's book with the sheet laid out so (at the same index), for a form to measure
// what the save prints, its rows' heights among it; none for a sheet of no book.
std::unique_ptr<excel::Workbook> SavedLayoutBook(const excel::Worksheet& sheet);
// The sheet as laid out in the copy SavedLayoutBook made of its book.
excel::Worksheet& SavedLayoutSheet(excel::Workbook& laidBook, const excel::Worksheet& sheet);
// Whether a page down after the first, as the save lays the sheet out, holds less of the table's
// rows (from tableFirst on, the signatures closing them counted with them) than a third of the
// room the page leaves them under the table's heading printed once on it (its rows from
// headingFirst to the table's first): a page down keeps that third of the table.
// Where `headingAlone` says so, a page down that holds the heading's rows only, to the table's first
// (the heading that with its first row is taller than a page), is not counted short.
enum class HeadingAlonePage { Short, Excused };
bool PageDownShortOfAThird(const excel::Worksheet& sheet, int headingFirst, int tableFirst,
                           HeadingAlonePage headingAlone = HeadingAlonePage::Short);
// The pages down the sheet's rows need as the save sizes them, filled in order at its scale: each
// row whole on a page, and so each text merged down rows that prints whole only, and the table's
// heading (from headingFirst) with its first row (tableFirst) where a page holds them; a turned
// text parted at a page's start grown to show its longest word: the most pages down a form may
// take where it keeps a block of rows whole at the cost of a page.
int PagesDownNeeded(const excel::Worksheet& sheet, int headingFirst, int tableFirst);
// The pages across the sheet's columns need at its scale, each printed whole (excel::bandsNeeded),
// and the pages down as PagesDownNeeded counts them, laid out once for both; none where nothing is
// laid out.
struct PagesNeeded {
    int across = 0, down = 0;
};
PagesNeeded PagesNeededToPrint(const excel::Worksheet& sheet, int headingFirst, int tableFirst);

// A copy of a sheet in its book, put before it, taken off again when it goes out of scope unless
// it took the sheet's place: a form lays its pages out otherwise on it and keeps the better
// laying. The sheet copied stays active.
class SheetCopy {
public:
    SheetCopy(excel::Workbook& book, excel::Worksheet& of) : book_(book), sheet_(book.copySheet(&of, &of)) {
        book.activate(&of);
    }
    ~SheetCopy() {
        if (sheet_) book_.deleteSheet(sheet_);
    }
    SheetCopy(const SheetCopy&) = delete;
    SheetCopy& operator=(const SheetCopy&) = delete;
    excel::Worksheet& sheet() const { return *sheet_; }
    // The copy in the place of `form`: that sheet goes and the copy takes its name, active.
    void replace(excel::Worksheet& form) {
        const QString name = form.Name();
        book_.deleteSheet(&form);
        sheet_->setName(name);
        book_.activate(sheet_);
        sheet_ = nullptr;
    }

private:
    excel::Workbook& book_;
    excel::Worksheet* sheet_;
};

// The height (points) a text wrapped at its words in `width` takes, every line at the text's own
// size however large (not the standard row's height a line of small type is given). Columns only
// as wide as the text's longest word leave each line much of the width unused, so the lines are
// counted word by word (a character of room kept for the cell's padding), not by the whole width.
double WrappedTextPoints(const QString& text, const excel::FontStyle& font, double width);
// Every text written across and wrapped whose area starts in `area`: the rows of its area made
// to hold its lines at its own size, its last row grown by what they lack (no row shrinks). A row
// with no height of its own counts at the least the save gives it.
void FitRowsToWrappedTexts(excel::Worksheet& sheet, const excel::Rect& area);
// The columns the text of a cell prints over: a text wrapped in its one cell stays within it,
// however far its line would run unwrapped; another as excel::shownColumns says.
std::pair<int, int> PrintedColumns(const excel::Worksheet& sheet, int row, int column);

// The table's heading repeated on every page down only where it leaves each later page more room
// than it takes itself: at a large type, long names turned up make it nearly a page tall, and
// repeated it would leave each page a row of the table, or none. It then prints once, its rows
// still the table's heading to the pages across (PageSetup::headingRows).
void RepeatHeadingWhereRoom(excel::Worksheet& sheet);

// The "Всего" of a per-person cost column, as a local formula: the costs weighted by the eaters of
// their rows (what one eater of the day costs), 0 without eaters. Each pair is the R1C1 address of
// a row's cost and of its eaters. Adding per-person costs of several types gives no cost at all.
QString PerPersonTotalFormula(const std::vector<std::pair<QString, QString>>& costAndEaters);

// Writes the signature block of the five signatories on the active sheet from row topRow, in
// the general font size.
void WriteSignatureBlock(excel::Application& app, int topRow, const PrintSettings& settings);
// The signature block with its captions whole over narrow columns: the words of its roles and the
// captions under its lines widen the columns under them where they must. Where that takes the
// groups side by side past the first page across, they stand one under the other. A form that
// places nothing after the block (`endsTheForm`: no later step moves a page across's end) has it
// parted over the first pages across also where it is not alone on the last page down but takes
// more than half a page and the parting saves pages down.
void WriteFittedSignatureBlock(excel::Application& app, int topRow, const PrintSettings& settings, bool endsTheForm = false);
// Whether each text of the signature block prints whole on one page across as the save lays the
// pages out, the block starting on the first (parted at a large size over the first pages
// across, each signatory on one of them), and each caption under its lines within the room it
// was fitted to: a column narrowed under the block since would let its neighbour cut it.
bool SignaturesWholeOnTheirPages(const excel::Worksheet& sheet);
// The sheet's column widths and blocks of columns before a signature block is written: the block,
// taken off again to be written otherwise, puts them back (TakeOffSignatureBlock).
struct ColumnsBeforeSignatures {
    std::map<int, double> widths;
    std::vector<std::pair<int, int>> blocks;
};
ColumnsBeforeSignatures ColumnsBeforeSignatureBlock(const excel::Worksheet& sheet);
// Takes the signature block written from topRow off the sheet, its columns as they were before.
void TakeOffSignatureBlock(excel::Worksheet& sheet, int topRow, const ColumnsBeforeSignatures& before);
// A signature block laid out before later steps moved rows down and the pages' ends (the heading
// placed on the first page across, the pages down chosen) may in the end stand alone on the last
// page down, or, taller than half a page, take a page down of its own beside the table's last row
// `tableEnd`, or have a text cut by a page across that now ends elsewhere. It is then written
// again where it stands, under the columns as they are now: as a form first writes it where it
// stood alone, then parted over the first pages across as a block that ends the form. The first
// that leaves no page of it alone, or saves a page down (takes no more where it was cut), on the
// same pages across (where it was cut, on as many at the same scale, its texts whole), and cuts
// no text where it cut none, is taken; else it is put back as it was.
// One taken, the block is laid again once more from there.
void SignaturesLaidAgain(excel::Application& app, const PrintSettings& settings, int tableEnd);
// The rows of a form's table: its heading's first, its first under the heading, its last.
struct TableRows {
    int headingFirst, first, last;
};
// A signature block parted over the pages across while the table's heading still reached them
// may, once the heading moved onto the first, stand on a page across that shows no figure of the
// table: that page prints for the block alone. It is then written again under the table's own
// pages across, as the form first writes it, then fitted as a block that ends the form; the first
// that takes fewer pages across in no more pages, with no page of it alone, its texts whole and no
// page down short of a third of the table (PageDownShortOfAThird) where none was, is taken; else
// it is put back as it was.
void SignaturesWithinTheTablesPagesAcross(excel::Application& app, const PrintSettings& settings, const TableRows& table);
// A signature block that no page down holds beside the table's last row `tableEnd` and that,
// stacked at a large size, stands alone on more than one page down is written again parted over
// the table's pages across as a block that ends the form: taken where it then stands on fewer
// pages down, on no more pages across nor pages in all, its texts whole and no page across of it
// alone; else it is put back as it was. Such pages down show no figure; alone on one, the last, a
// reader takes them as the table's close.
void SignaturesAloneOnOnePageDown(excel::Application& app, const PrintSettings& settings, int tableEnd);

// The cost of the day for one eater of each category by the stored requirement, at the price mode
// of the day menu (0 for a mode that names none). Every stored line of a dish of the day menu is
// priced once, whatever its order or meal: at planned product prices each product line, at planned
// dish prices each portion the lines hold (a dish served at two meals twice). What every
// category's cost reads (the day menu, the stored lines, the prices by the last delivery of all
// categories) is read at the first ask, once for all of them. of() throws calc::CalcError or
// dao::DaoError when a cost cannot be worked out: the printout leaves that cell empty and shows
// the error once when the sheet is filled.
class StoredRequirementCosts {
public:
    StoredRequirementCosts(dao::Database& db, const RequirementPrintContext& ctx);
    ~StoredRequirementCosts();
    StoredRequirementCosts(const StoredRequirementCosts&) = delete;
    StoredRequirementCosts& operator=(const StoredRequirementCosts&) = delete;
    double of(long long category);

private:
    struct Day;
    dao::Database& db_;
    const RequirementPrintContext ctx_;
    std::unique_ptr<Day> day_;
};

// One dish to unfold into product rows: from its recipe (for the number of portions), or from
// the lines the stored requirement holds for it (all meals summed under grouping by category,
// the lines of mealId otherwise: a meal's group key, database::kNoGroupId for the lines of no
// known meal).
struct CardRowsRequest {
    long long cardId = 0;
    long long mealId = 0;
    long long eaterTypeId = 0;
    double portions = 0;
    bool fromRequirement = false;
};

// Writes a product row for every product of the dish on the active sheet from row
// baseRow + rowOffset down: name, unit, quantity for one portion, for all portions (by the
// product's rounding rule), price and cost. A nested dish gets its own row, its products follow
// under it, quantities in their own unit at every depth. rowOffset grows by the rows written.
// Throws calc::CalcError for a dish that contains itself or a price that cannot be worked out.
void ExpandTechCardRows(dao::Database& db, const RequirementPrintContext& ctx, excel::Application& app, int baseRow,
                        int& rowOffset, const CardRowsRequest& request);

// The heading row of a dish at baseRow + rowOffset, bold italic over columns 1 to 8: a nested
// dish with "кг" and its kilograms for one portion, or a dish with "пор", its portions, price,
// cost and outputs.
void WriteNestedDishRow(excel::Application& app, int baseRow, int rowOffset, const QString& dishName, double amount,
                        const QString& outputText, double price, bool nested);

}  // namespace requirement
