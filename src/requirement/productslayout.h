#pragma once
// Where the products printout keeps the fields of its heading: the template builder lays out its
// captions by these positions and the printout writes its values there, so the two never drift
// apart. Columns are those of the sheet while it is filled, before the printout deletes its
// working column 2; for a third type of eaters and more the printout inserts cells into rows 1 to
// kLastEatersRow at the block's end, which moves the fields right of the block with them.
//
// Nothing of the heading stands in the columns of the dish table (3 to 8): spread over pages side
// by side, each later page repeats those columns on all its rows, the heading's included, and
// would show a piece of it there (the eaters' labels without their figures).

namespace requirement::products {

struct Cell {
    int row, column;
};

// The eaters block: its caption over its first two rows, its labels over columns kEatersColumn to
// kEatersLabelLastColumn, then a pair of columns per type of eaters and one for all of them.
constexpr int kFirstEatersRow = 4, kLastEatersRow = 14;
// The row under the caption that names the block's areas (the labels, each type, all).
constexpr int kEaterNamesRow = kFirstEatersRow + 2;
constexpr int kEatersColumn = 9, kEatersLabelLastColumn = 13, kFirstPairColumn = 14;
// The template's room: the pairs of two types and the one for all.
constexpr int kTemplatePairs = 3;
constexpr int kLastTemplatePairColumn = kFirstPairColumn + 2 * kTemplatePairs - 1;

// Above the block: the institution, the title with the day menu's number and its date, left of
// the cells a further type inserts.
constexpr Cell kInstitution = {1, kEatersColumn};
constexpr Cell kMenuNumber = {3, 16};  // the title right-aligned before it
constexpr Cell kTitleDate = {3, 18};   // "на" before it

// Right of the block, as narrow as their texts: the approval over the codes box, whose captions
// stand right-aligned over two columns before its values; the planned cost of all under it.
constexpr int kRightColumn = kLastTemplatePairColumn + 1;
constexpr Cell kDirector = {1, kRightColumn + 4};  // "Утверждаю:" before it, "(руководитель учреждения)" under it
constexpr int kCodesRow = 4, kCodesCaptionColumn = kRightColumn + 2, kCodesColumn = kRightColumn + 4;
constexpr char kCodesCaption[] = "Коды";  // over the box's values
constexpr Cell kPlannedTotal = {12, kRightColumn + 4};  // its caption right-aligned before it

}  // namespace requirement::products
