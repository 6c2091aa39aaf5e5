#pragma once
// Where form 299 keeps the fields of its heading: the template builder lays their captions out by
// these positions and the printout writes its values there, so the two never drift apart. The
// rows lie above the eater-type table's inserted rows and keep their numbers.

namespace requirement::form299 {

struct Cell {
    int row, column;
};

// The codes box: "Коды" over its values in rows 2 to 5, their captions right-aligned in column 33.
constexpr int kCodesRow = 2, kCodesLastRow = 5, kCodesCaptionColumn = 33, kCodesColumn = 35;
constexpr Cell kCodesDate = {4, 35};
constexpr Cell kOkpo = {5, 35};

// The fields right of the eater-type table: their captions right-aligned over columns 21 to 25
// (the storekeeper's to 28), their values from column 26 (the storekeeper's in 29).
constexpr int kFieldCaptionColumn = 21, kFieldCaptionLastColumn = 25, kFieldColumn = 26;
constexpr Cell kInstitution = {6, 26};
constexpr Cell kDepartment = {7, 26};
constexpr Cell kStorekeeper = {10, 29};

}  // namespace requirement::form299
