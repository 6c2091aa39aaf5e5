#pragma once
// Where form 299 keeps the fields of its heading: the template builder lays their captions out by
// these positions and the printout writes its values there, so the two never drift apart. The
// rows lie above the eater-type table's inserted rows and keep their numbers.
//
// Nothing of the heading stands in the columns of the product's number, name and unit (1 to 8):
// spread over pages side by side, each later page repeats those columns on all its rows, the
// heading's included, and would show a piece of the heading there (the eater table's names
// without their counts).

namespace requirement::form299 {

struct Cell {
    int row, column;
};

struct Span {
    int first, last;
};

// The approval: its caption, and the director's name after "Руководитель".
constexpr int kApprovalColumn = 9;
constexpr Cell kDirector = {2, 12};

// The title's menu number and date, after its text.
constexpr Cell kTitleNumber = {3, 17};
constexpr Cell kTitleDate = {3, 19};

// The eater-type table from row 5: its captions over rows 5 and 6, then a row a type and the totals,
// each value merged over its span.
constexpr int kEaterCaptionRow = 5, kFirstEaterRow = 7;
constexpr Span kTypeName = {9, 11}, kTypeCode = {12, 12}, kEaters = {13, 15}, kPlannedCost = {16, 19}, kStoredCost = {20, 23};

// The codes box: "Коды" over its values in rows 2 to 5, their captions right-aligned in column 33.
constexpr int kCodesRow = 2, kCodesLastRow = 5, kCodesCaptionColumn = 33, kCodesColumn = 35;
constexpr Cell kCodesDate = {4, 35};
constexpr Cell kOkpo = {5, 35};

// The fields right of the eater-type table: their captions right-aligned over columns 24 to 28
// (the storekeeper's to 31), their values from column 29 (the storekeeper's in 32).
constexpr int kFieldCaptionColumn = kStoredCost.last + 1, kFieldCaptionLastColumn = 28, kFieldColumn = 29;
constexpr Cell kInstitution = {6, 29};
constexpr Cell kDepartment = {7, 29};
constexpr Cell kStorekeeper = {10, 32};

}  // namespace requirement::form299
