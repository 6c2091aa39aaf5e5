#pragma once
// What a printed form spread over pages must show on paper, checked on its saved file and on the
// PDF LibreOffice printed of it: the pages the page model planned, every page saying what it is
// and holding figures, and no word of its captions cut by a page's edge.

#include "support/testsupport.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace excel {
class Worksheet;
}

namespace test {

struct FormPages {
    int pages = 0;          // as printed
    double lowerBound = 0;  // the table's printed width over a page's, times its height over a page's
    int bands = 0, down = 0;  // the bands its columns need and the pages down its rows need (pageBound)
    int printedBands = 0, printedDown = 0;  // as planned and printed
    int bound() const { return bands * down; }
};

// The table's heading as the pages print it, and its first row that a page never parts from it
// (a page ending between them would print a heading with no row of its own): the heading starts at
// its repeated rows, else (a heading printed once leaves no mark in the saved file) at the first
// row that captions two of the repeated columns or more (a form's own title stands in one at
// most). Where a repeated column is the products' unit («Единица измерения», «Ед. изм.» in a row
// of the heading's captions), the first row is the first product's: the first under that caption
// that shows a word in that column; else the row under the repeated rows, or, the heading printed
// once, the first row under it that shows a figure in the repeated columns. None where neither
// is found.
struct TableHeading {
    int first = 0;         // the heading's first row
    int firstRow = 0;      // the table's first row under it
    int firstRowLast = 0;  // the last row merged with that first row
};
std::optional<TableHeading> tableHeading(const excel::Worksheet& sheet);

// The pages a form needs at its scale: the bands its columns need, the repeated columns on each
// later one, and the pages down its rows need, the repeated rows on each later one; each column
// and each row whole on a page, as every printout prints them, and the table's heading with its
// first row on one page; the bands on the share of a page a reader is sure to print a band on.
std::pair<int, int> pageBound(const excel::Worksheet& sheet);

// The last column of the first page across as a reader prints the saved sheet, and the room its
// page leaves right of it, in characters of the standard digit: what its last column could widen
// by and print on the same page.
std::pair<int, double> firstBandAndRoom(const excel::Worksheet& sheet);

// Expects of the saved sheet's pages down that none holds the heading alone (but a first page
// that the rows above the table and its first row overrun, or, where that row is the table's only
// one and goes with the signatures, whose first row shows one of `closing`, those rows with the
// signatures, and a heading taller with the table's first row than a page, whole on a page of its
// own above that row), and that each but the first holds at least a third of the room its headings leave
// of the table's rows (the rows between the table's heading, repeated or printed once, and the
// signatures), but the page that holds the table's every row above signatories on the last page
// down that no page has room for beside the table (as pagesWithoutAFigure passes them alone).
void expectFullPagesDown(const excel::Worksheet& sheet, const QStringList& closing = {});

// The pages down that part the table's heading from its first row of figures, each as "page down
// N (ending at row R)": the page ends with the heading's first rows, which print no figure, and
// the next starts with the rest of the heading (a reader finds a heading with nothing under it,
// the table starting on the next page). One is left out where the heading with that row, and the
// areas merged down from it that no page may part, is taller than a page down's room.
QStringList pagesDownPartingTheHeading(const excel::Worksheet& sheet);

// The texts a page across cuts: at the edge of the repeated columns, which a later page prints on
// every row (a text of those columns whose cell, its merged area or the empty cells it runs over,
// reaches past their edge), or at a column break (a text whose cell reaches over it), where a
// line of it would print partly. Each as "R<row>C<column> «text»"; none for a sheet that is not
// spread across pages.
QStringList textsCutAcrossPages(const excel::Worksheet& sheet);

// Expects of a form spread over pages side by side that the first page of each later band shows
// each block of the form's heading above its repeated rows (texts and frames that touch) whole or
// not at all: of the block's captions (its texts of letters that no other row repeats) it prints
// all or none. Returns the captions.
QStringList expectHeadingWholeOrAbsentOnLaterBands(const excel::Worksheet& sheet, const RenderedPdf& pdf);

// Expects of the saved form and its PDF: the reader's breaks of the saved sheet are its saved
// breaks (the save measured the final sheet), the PDF has the pages they give, and every page
// shows the date and its "N из M", and no "###" of a figure too wide for its column; no
// printed piece of a caption's word is a part of the word alone, a page that prints a caption's
// last word prints its other words too, and no page's edge across cuts a text; its pages down are
// full (expectFullPagesDown).
// Returns the pages and their bounds.
FormPages expectWholePages(const QString& saved, const RenderedPdf& pdf, const QDate& date, const QStringList& captions);

// The texts and figures of the sheet's rows that a page down cuts, each as "R<row>C<column>
// «text» at row N": one merged over rows a break runs through (a reader prints it once over both
// pages, clipped by each), or a text parted at a break and written again in each part where a
// part is shorter than the lines the text takes in its columns (a product's name wrapped over its
// two rows, clipped on both pages). An area taller than a page cannot be whole on one, nor can
// the repeated rows' own.
QStringList textsCutDown(const excel::Worksheet& sheet);

// The pages that show no figure of their own (the repeated columns not counted) where their whole
// band or their whole page down shows none either, each named by its band and page down: a band
// of names, heading fragments and an empty grid, a page down of headings or signatures alone. A
// page of the table's rows whose figures all stand on other pages across is not one: a product no
// dish of its band uses leaves its cells there empty. The last band is left out where it holds a
// block the store fills in by hand (`lastBandByHand`). A page's text cannot tell: the footer's
// date and the names of products hold numbers too. With `closing` Closing::AloneWhereUnavoidable,
// a last page down of the signatories alone (rows under the table's last row of figures only) is
// left out where the table fills the page above: those rows do not fit beside its rows, and the
// table's last block of figures with its merged cells, taken down with them, overruns a page with
// them (and the repeated heading), or leaves that page no row of the table while what is left
// there cannot go up (onto the first page, where that is the page before: it alone may hold a
// heading with no product). The sheet alone cannot tell whether the signatories side by side or a
// shorter heading would have held them: days the layout is known to hold keep Closing::Reported.
// With `heading` Heading::AloneWhereUnavoidable, a page down of the table's heading printed once
// and nothing else is left out where the heading with the table's first row (the first under it
// that prints a figure, with the areas merged down from it that no page may part) is taller than
// a page down's room: no page holds them together. Nor can the sheet tell whether a lower heading
// (its names on more lines) would have shared a page with that row in no more pages: days the
// layout is known to hold keep Heading::Reported.
enum class Closing { Reported, AloneWhereUnavoidable };
enum class Heading { Reported, AloneWhereUnavoidable };
QStringList pagesWithoutAFigure(const excel::Worksheet& sheet, bool lastBandByHand = false, Closing closing = Closing::Reported,
                                Heading heading = Heading::Reported);

// Expects of the saved sheet that every text it shows prints at 6 points or more at the sheet's
// scale, or, where its size was set below 6, at that size.
void expectTypeAsSet(const excel::Worksheet& sheet);
// Expects of the saved sheet that every text and figure not turned stands in rows as tall as its
// line of type: none is clipped by its row's lines.
void expectRowsHoldTheirType(const excel::Worksheet& sheet);
// Expects of the saved sheet that every caption written across and wrapped stands in rows (its
// merged area's) as tall as the fewest lines it takes there: a taller one prints its top and
// bottom lines outside its cell.
void expectCaptionsWithinTheirRows(const excel::Worksheet& sheet);
// Expects of the saved sheet that every turned and wrapped text, wrapped at its words as a reader
// wraps it along its rows (its lines no longer than they are tall), takes no more lines than its
// columns are wide for: a line more prints over its neighbour's column or outside its cell.
void expectTurnedTextsWithinTheirColumns(const excel::Worksheet& sheet);
// The words of the sheet's texts that the PDF prints broken inside, each as "piece of word": a
// printed piece of two letters or more that is no word of the sheet, its footer or its date,
// nor words of a letter or two of one text run together, but the start or the end of one.
QStringList wordsBrokenInside(const excel::Worksheet& sheet, const RenderedPdf& pdf);

// The words of the PDF that print over another word, each as "page N: «word» over «word»": a
// text wrapped to more lines than its cell holds runs into its neighbour's, a block laid over
// another covers it. Two boxes count where, each narrowed across its lines by the room a line
// keeps above and below its glyphs, they share a good part of the smaller one.
QStringList wordsPrintedOver(const RenderedPdf& pdf);

// Whether a page's words print `value` on the line of `caption`, after it with no word between.
bool printedBeside(const std::vector<RenderedPdf::Word>& words, const QString& caption, const QString& value);

// Expects of a form's codes box: "Коды" and the day's date beside "Дата" framed in the sheet's
// heading, printed whole on the first page (the date on its caption's line) and on no later page.
void expectCodesBox(const excel::Worksheet& sheet, const RenderedPdf& pdf, const QString& day);
// The texts of `texts` (a form's heading, each as the template writes it) that the PDF's first
// page does not print whole, every word of it among that page's words: a text another cell was
// laid over, or that was moved off the page, is missing there.
QStringList textsOffTheFirstPage(const RenderedPdf& pdf, const QStringList& texts);

}  // namespace test
