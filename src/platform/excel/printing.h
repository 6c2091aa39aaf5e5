#pragma once
// What every printout needs around the workbook model: the frame of a table, worksheet names,
// the template of a printout and the saving of the printed workbook.

#include "platform/excel/textwidth.h"
#include "platform/excel/workbook.h"

#include <QString>

#include <functional>

namespace excel {

// The standard table frame on the application's current selection: diagonals removed, a
// medium continuous line around it and, unless outlineOnly, thin lines between its cells.
// A single cell gets the frame only; no selection, nothing.
void SetRangeBorders(const Application& excel, bool outlineOnly = false);
void SetRangeBorders(const Range& range, bool outlineOnly = false);
// The frame of a table's block, each of its cells also given `also` (a font, an alignment) in the
// same walk: one change of format a cell where a row of a table is given its look at once.
void SetRangeBorders(const Range& range, bool outlineOnly, const std::function<void(Style&)>& also);

// A worksheet name from a free text and a suffix: / \ ? : * removed from name, which is then cut
// so that name and suffix fit into 31 characters. name receives the cleaned, cut text.
QString CleanFileName(QString& name, const QString& suffix);
// The text cut to 31 characters, the longest worksheet name.
QString SheetName(const QString& text);

// Rows first..last of a template sheet placed on `to` from row `at`, as a copy and paste of whole
// rows does, together with what the template says about printing: the widths of the columns the
// target has not set yet and the page set-up (paper, orientation, margins, scale or fit). The
// template's repeated rows come along, moved with the copy, when they lie within the copied rows;
// the target keeps its own manual page breaks and, otherwise, its repeated rows.
void copyTemplateRows(const Worksheet& from, int first, int last, Worksheet& to, int at);
// The page set-up alone, by the same rule.
void copyPageSetup(const Worksheet& from, int first, int last, Worksheet& to, int at);

// The rows of the table's heading, repeated on each page or printed once; none for a sheet that
// names no heading.
std::optional<std::pair<int, int>> tableHeadingRows(const PageSetup& p);

// The side margin of the wide forms (inches), and the sum of column widths (characters) that an
// A4 page holds at full size between two such margins, upright and on its side.
inline constexpr double kNarrowMargin = 0.4;
inline constexpr double kPortraitPageWidth = 95, kLandscapePageWidth = 140;
// The sum of the widths of columns first..last, unset ones at the standard width.
double columnsWidth(const Worksheet& sheet, int first, int last);
// Portrait while the used columns fit a portrait page at full size, else landscape; the scale
// to the page's width is the page set-up's own.
void orientForWidth(Worksheet& sheet);

// Writes a date in the one date format of the printouts (dd.mm.yyyy) and makes its cell wide
// enough to show it: a cell narrower than the date at its font takes in the empty cells to its
// right, merged with it, so that no reader shows "###".
void writeDateCell(Worksheet& sheet, int row, int column, const QDate& date);

// Columns first..last of a list fitted to its texts: each as wide as its widest text of rows
// firstRow..lastRow (a text merged down its column, as a group's name, counting) and its
// heading's longest word (heading row, 0 for none), but never wider than maxWidth; a longer text
// wraps at word boundaries within its cell, and the row grows with it.
void fitColumnsToTexts(Worksheet& sheet, int firstColumn, int lastColumn, int headingRow, int firstRow, int lastRow,
                       double maxWidth);
inline constexpr double kListColumnMaxWidth = 45;
// Columns first..last, whose texts of rows firstRow..lastRow stand merged across them all (a
// product's name), made together as wide as the widest of those texts needs to show in `lines`
// lines, and never narrower than its longest word: a longer text wraps at its words rather than
// widen the columns. The columns share the width evenly; the texts wrap.
void fitMergedTexts(Worksheet& sheet, int firstColumn, int lastColumn, int firstRow, int lastRow, int lines);

// Columns first..last, whose texts of rows firstRow..lastRow are turned (written upwards), each as
// wide as `lines` lines of its largest such type: a turned caption or group name wraps at its
// words into those lines and the row grows (fitTextHeights) rather than the column widen.
void fitTurnedColumns(Worksheet& sheet, int firstColumn, int lastColumn, int firstRow, int lastRow, int lines);
// The width (characters) fitTurnedColumns gives a column for `lines` lines of turned type of `size` points.
double turnedColumnWidth(double size, int lines);

// Columns first..last, whose wrapped texts turned in row `row` need a taller row than a row may
// be for the lines their columns hold, each widened a line of its type at a time until the tallest
// row holds them: at that height the reader would wrap a line more than the column holds, over the
// next column, its first line cut. The row is then set to the tallest, as it would have grown.
// Returns whether any column widened.
bool widenTurnedForTallestRow(Worksheet& sheet, int firstColumn, int lastColumn, int row);
// The same for the wrapped turned texts of `areas` (merged or single cells, each of one row), an
// area's room shared evenly between its columns; the rows keep their heights.
bool widenTurnedAreasForTallestRow(Worksheet& sheet, const std::vector<Rect>& areas);

// The cell (or the merged area it lies in) made at least as wide as the longest word of its text
// at its own font, its last column widened: a wrapped caption breaks between words, never inside
// one. The page's scale shrinks words and columns alike, so this holds at any scale.
void fitLongestWord(Worksheet& sheet, int row, int column);
// The same for every wrapped caption (a text written across, not turned) of the area.
void fitCaptionWords(Worksheet& sheet, const Rect& area);

// Rows tall enough for their texts, as not every reader sizes them: every text and figure its line
// of type (a large size chosen for the figures grows their rows), turned captions (written
// upwards; a wrapped one takes as many lines as its cell is wide) and wrapped texts of more than
// one line, counted at its words. An area over several rows under the table's heading grows each
// of them by an even share, so that a page may still end among them, one in the heading or above
// it its last row; no row shrinks. A row grown for a text across, or with others, is set in whole
// pixels, as readers print it.
// Only the cells whose area starts in rows firstRow..lastRow when given.
void fitTextHeights(Worksheet& sheet, int firstRow = 1, int lastRow = kMaxRows);

// The rows of the printed area that have no height of their own made as tall as their
// largest type needs, in whole pixels, never taller than the standard height: a form in small
// type does not spend a page on the room of the standard row. A row with nothing in it stays.
void fitRowsToType(Worksheet& sheet);
// The height of such a row for type of the size, in points.
double lineOfTypePoints(double size);
// The lines a text takes wrapped at its words in the width (characters): wrapped lines fill the
// width a little less, and a character of room is kept for the cell's padding.
int wrappedLines(const QString& text, const FontStyle& font, double width);
// The same counted word by word, each line as full as the width holds it, as a reader wraps: a long
// word that does not fit a line's end leaves it short by more than the slack the estimate from the
// whole text's width allows. A word wider than the width fills lines of its own.
int wordWrappedLines(const QString& text, const FontStyle& font, double width);
// The lines a text takes in the width (characters) as a reader wraps it: word by word, a
// character kept for the cell's padding, and never fewer than wrappedLines' estimate. A long
// word that does not fit a line's end takes a line more than that estimate allows.
int readerWrappedLines(const QString& text, const FontStyle& font, double width);

// The templates name money in roubles (", руб."): the printout names the currency in use
// instead in every text of the sheet. An empty currency leaves the texts as they are.
void nameCurrency(Worksheet& sheet, const QString& currency);

// What the paper gives a sheet's rows, for a form that places its own page breaks: the scale the
// page set-up prints with (fit to one page wide: the printable width over the width of columns
// first..last, never above 1; else the zoom) and the height of one page's rows in points at that
// scale, repeated rows not counted: between the margins, and, with a footer, what LibreOffice
// leaves above the footer it sets among the rows, whichever is less.
double printScale(const Worksheet& sheet, int firstColumn, int lastColumn);
double pageRowPoints(const Worksheet& sheet, double scale);
// A row's height made whole pixels, the part of a pixel rounded up: readers lay rows out in whole
// pixels and drop the part, so a row set to what its text needs holds it as they print it.
double wholePixelsUp(double points);
// A row's height in points as a reader lays it out: its own, else the standard height, in whole
// pixels.
double rowPoints(const Worksheet& sheet, int row);
// The points rows first..last take, each as rowPoints lays it out.
double rowsPoints(const Worksheet& sheet, int first, int last);
// The points the page starting at row `at` starts with where it parts texts turned down rows: a
// part shorter than its text's longest word would print the word broken inside, and one of a
// wrapped text shorter than the lines its columns hold would print a line over the next column.
// Where neither part is that tall, the part above grows where its page has `spare` points left,
// else the one below (or a wrapped text's words are shared between them, whichever takes the
// page less), and the page holds that much less.
double turnedPartGrowth(const Worksheet& sheet, int at, double spare);
// Whether a text written across the rows of merged area `m` prints whole on a page only: no row
// parts the area into two parts each as tall as the text's lines.
bool textWholeDownOnly(const Worksheet& sheet, const Rect& m);
// The one rule of the print scale. A sheet fitted to one page wide keeps it while its smallest
// type prints at kMinPrintedPoints or more (or at full size); a wider one prints at the scale that
// gives that size (full size where a type is set smaller: it prints at its own size, never
// shrunk to one page), the fewest pages, and spreads its columns over pages side by
// side: the columns break before a block of the page set-up's columnBlocks that would run over
// a page's edge (the form's heading above its repeated rows counting as one block on the first
// page across), the later pages sharing their columns evenly while they stay as few, and each
// later page repeats its title columns and rows. Where whole blocks would take a page across
// more than the columns laid one by one, a block is parted at a page's end instead, each page
// still ending before a block where the columns after it keep to the pages left. Other sheets are left as they are; the save
// decides it, once the sheet's widths are final.
// At least 6 points, and a little: the scale goes by whole percents and the fonts that print in
// place of the forms' own draw a little smaller. Where whole blocks of columns would take a page
// across more than their width needs, or whole rows a page down more than their height, the scale
// goes down to type of kMinTypePoints to save it (a page down, in every band; the columns are then
// laid out again at that scale, which may take a band fewer, the first band no narrower).
inline constexpr double kMinPrintedPoints = 6.25, kMinTypePoints = 6;
// The share of a page's width a band of columns fills, so that a reader's own breaks never come
// first: readers lay columns out a little differently from the model (the fonts a machine prints
// with), and a band a hair too wide would end a column early and cost a page across in every band
// after it. The widths are those the file keeps (settleColumnWidths), each the wider of its digits
// and padding and LibreOffice's own measure of it, so half a percent is enough.
inline constexpr double kBandMargin = 0.995;
void fitReadably(Worksheet& sheet);
// The bands across the sheet's columns need at the least at the scale it prints at: filled in
// order, each column whole, a later band beside the repeated columns; one for a sheet fitted to
// a page's width. Any laying of them takes no fewer.
int bandsNeeded(const Worksheet& sheet);
// The width a column has read back from the saved file: the file keeps whole pixels of the
// standard digit, so a width planned in fractions of them comes back a little wider or narrower
// (a column narrower than a character keeps its width).
double savedColumnWidth(double width);
// Every set column width of the sheet made the one its saved file keeps, so that the pages laid
// out before the save are the pages its reader lays out.
void settleColumnWidths(Worksheet& sheet);
// The rows and columns a reader prints: the print area, else from the first cell to the last
// one printed or merged.
Rect printedArea(const Worksheet& sheet);
// Whether a page may start at `row` inside a block of merged rows: every merged area the row cuts
// groups smaller areas of rows (a meal over its types), which then stay whole, and shows a text or
// nothing, not a figure; each part of it shows the text (keepMergedBlocksWhole parts it there). A
// row under no merged area may start one.
bool innerPartingRow(const Worksheet& sheet, int row);
// Page breaks that keep each merged block of rows whole, and the closing rows (closingRows) with
// the table's last rows above them: the rows are laid on the pages of the
// page set-up (paper, margins, scale, repeated rows and the breaks the form placed itself) and
// where the rows of a merged area would run over a page's end, a manual break starts the next
// page at the area's first row, unless that would take a page down that the rows parted anywhere
// would not (or leave a third of a page empty, or a page of headings alone): the area is then
// parted at the page's end, the smaller areas within it kept whole where that takes no page
// either; the closing rows never are, nor an area where no part would be as tall as the line of
// type of a text or figure written across it (it would clip it). An area taller than a page and a
// sheet fitted to a number of pages tall are left to the reader; a page with room for the area
// gets no break. A sheet spread across pages, or closed by such rows, gets every break of its
// pages written. Where the sheet lets it (PageSetup::headingOnceForClosing), a repeated heading
// that would leave the last page the closing rows alone prints once.
void keepMergedBlocksWhole(Worksheet& sheet);

// A sheet printed one page wide, down as many pages as it needs, that names its table's end (its
// page set-up's tableEnd) does not end on a page of a few of the table's rows: when its last page
// would hold less than a third of a page of them (signatures alone hold none), it is fitted to a
// page fewer while its type prints at kMinPrintedPoints or more, else a manual break moves rows
// of the page before onto the last one, so that it holds a third of a page of them under the
// repeated rows. A last page the form broke itself stays as it is.
void fillLastPage(Worksheet& sheet);

// The bands of columns a sheet prints in side by side as the save lays it out (fitReadably): one
// band of its printed columns while it is not spread, each band first..last. A save that takes a
// smaller scale for a page fewer down may need fewer bands; its first stays as wide or wider.
std::vector<std::pair<int, int>> plannedColumnBands(const Worksheet& sheet);
// The columns a cell of a form's heading shows its text over: a merged cell its own; a text as
// far as it runs over its neighbours, to the right, to the left when aligned right, both ways
// centred.
std::pair<int, int> shownColumns(const Worksheet& sheet, int row, int column);
// Whether rows firstRow..lastRow show nothing over columns first..last: no text of any cell of
// theirs reaches there, no merged area covers them.
bool roomIsEmpty(const Worksheet& sheet, int firstRow, int lastRow, int first, int last);
// The width (characters) the texts of rows firstRow..lastRow in `column` need to show whole, a
// character of padding included.
double textsWidth(const Worksheet& sheet, int column, int firstRow, int lastRow);
// A box of texts in `column` (a codes box) made as wide as its texts over the empty columns
// right of it, each of its rows firstRow..lastRow merged across them (a merge that started there
// made anew); returns its last column. The columns keep their widths.
int widenTextBox(Worksheet& sheet, int column, int firstRow, int lastRow);
// A row of a framed box starting at `column` merged from there to `right` (a merge that started
// there made anew), its lines above and below drawn along and its right line moved to `right`.
void widenBoxRow(Worksheet& sheet, int row, int column, int right);
// A box of texts taken off its sheet (a codes box): each row's caption, aligned right before its
// value, and its value; and the whole box as it stood, to put back.
struct TakenTextBox {
    std::vector<std::pair<CopiedBlock, CopiedBlock>> rows;
    CopiedBlock whole;
};
// The box of rows firstRow..lastRow whose captions stand in `captions` and values in `column`
// (merged over the columns after it) taken off the sheet, its place left empty.
TakenTextBox takeTextBox(Worksheet& sheet, int firstRow, int lastRow, int captions, int column);
// The width (characters) the box's values need to show whole, a character of padding included.
double valuesWidth(const TakenTextBox& box);
// The taken box set with its first row at `row` and its values from `column`, merged over as many
// columns as they need (widenTextBox) and centred, each caption in the column before its value.
void placeTextBox(Worksheet& sheet, const TakenTextBox& box, int row, int column);
// The first column, going left from `last` but no further than `leftmost`, from which columns
// first..last are `width` characters wide.
int firstColumnFor(const Worksheet& sheet, int last, double width, int leftmost = 1);
// The last column, going right from `first` but no further than `rightmost`, up to which columns
// first..last are `width` characters wide.
int lastColumnFor(const Worksheet& sheet, int first, double width, int rightmost);
// The block's cells taken off the sheet with their formats and merges, as an empty block pasted
// over it leaves it.
void clearBlock(Worksheet& sheet, const Rect& area);
// The merged area of the cell at (row, column) made no wider than its text needs (textsWidth),
// from its left column: the columns after it are then free. Returns whether it gave any up.
bool narrowMergeToText(Worksheet& sheet, int row, int column);
// The cells of rows firstRow..lastRow from column `first` on moved `by` columns to the left, whole,
// when the room left of them shows no text of another cell of those rows (the texts of `first`
// counted as far as they run leftwards); returns whether they moved. Spread over pages side by
// side, a form's heading field so reaches the first page across.
bool moveLeftOverEmpty(Worksheet& sheet, int firstRow, int lastRow, int first, int by);
// A caption of the table's heading rows (repeated, or printed once) merged over columns that a
// column break parts is parted there too, each part holding the caption: each page across shows
// it above its own columns.
void splitCaptionsAtBreaks(Worksheet& sheet);
// Whether every text written upwards and wrapped shows in the lines its columns hold within its
// rows, as a reader sets it, over the sheet's printed area; or of the texts whose areas start in
// `area`.
bool turnedTextsHeld(const Worksheet& sheet);
bool turnedTextsHeld(const Worksheet& sheet, const Rect& area);
// A sheet spread across pages prints its title columns on every row of each later page, cutting
// there a text merged over their edge: such a text is parted at the edge, the columns left of it
// holding it where it shows whole there (wrapped at its words), else, a caption, the columns
// right of it. A text that shows whole in neither part stays as it is.
void keepTextsWithinTitleColumns(Worksheet& sheet);
// A figure of the form's heading (above the table's heading rows) merged over columns a column
// break parts would print its frame cut and the figure on a page apart from its row: where the
// part its cell starts shows every text of those columns' areas (the figures of a table there and
// its caption), its last column widened for them while its band keeps to its page (for a figure
// only where the form does not move its figures off the breaks itself), each such area ends at the
// break, the columns after it left blank and unframed.
void keepHeadingFiguresWithinBands(Worksheet& sheet);
// A caption merged over columns that a column break parts, outside the repeated heading rows (a
// title, a heading's line), is kept whole on one page across: its area ends at the first break
// where the part left of it shows the caption wrapped at its words in the lines its rows hold, or,
// its rows showing nothing else, in the lines it needs, its last row grown while the sheet keeps
// its pages down; it moves on to a later part only where no earlier one holds it. A caption of the
// form's heading above the table that no part holds on its rows' lines grows them so beside their
// other texts (a title before its number and date). A caption aligned right (a field's name
// before its value) tries the parts from its right end instead. A figure keeps its cell, and a
// caption no part holds stays as it is.
void keepTextsWithinBands(Worksheet& sheet);
// A sheet with a footer keeps a bottom margin it prints in.
void roomForFooter(Worksheet& sheet);
// The page breaks a reader makes of a sheet as saved: its manual breaks and, where a band of
// columns or a page of rows would run over the paper, its own. A sheet the save laid out across
// pages needs none of its own: they equal its manual breaks. The columns of a sheet spread across
// pages are laid on the share of the page the save fills (kBandMargin): a band that runs into
// that margin, one a reader measuring its columns a little wider would end early, shows here as
// a break of the reader's own.
std::vector<int> readerColumnBreaks(const Worksheet& sheet);
std::vector<int> readerRowBreaks(const Worksheet& sheet);
// The pages a reader prints the sheet on by those breaks: of the bands across times the pages
// down, those whose own rows and columns show something.
int plannedPageCount(const Worksheet& sheet);

// Lays the sheet out on its pages as the save does: widths as the file keeps them, rows grown to
// their texts, the scale and the breaks across and down.
void layOutPages(Worksheet& sheet);

// The template of a printout by its name: "Шаблоны/<name>.xlsx" in the program folder.
QString templatePath(const QString& name);
// Saves the workbook in "Документы" as baseName + ".xlsx", or with the first free " (n)", each
// sheet's pages decided here, once every width, height and text is final: its bottom margin kept
// for its footer (roomForFooter), its widths those the file keeps (settleColumnWidths), its rows made tall enough for their texts (fitTextHeights), its scale made readable and its columns spread
// (fitReadably), the texts merged over the title columns' edge parted there
// (keepTextsWithinTitleColumns), the captions parted at the breaks across (splitCaptionsAtBreaks),
// the titles above them kept within one page across (keepTextsWithinBands),
// its last page kept from a few rows (fillLastPage) and its pages broken between merged blocks,
// the closing rows with the table's last (keepMergedBlocksWhole);
// returns the full path, or an empty text when it could not be saved.
QString saveDocument(Workbook& book, const QString& baseName);
// Opens a saved printout with the desktop's program for spreadsheets; never under tests.
void showDocument(const QString& path);

}  // namespace excel
