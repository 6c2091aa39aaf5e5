#pragma once
// What the windows that open the record editor hand over to it, beyond the shared state of the
// shell (CurrentListCode, CurrentRecordId, CopyRecordMode, NewRowDishId, DishListCategoryId …):
// the caller sets these before it opens the editor, as the program's windows do.

#include <QDate>
#include <QString>

namespace recordeditor {

// Ids selected in the opening window.
extern long long NewRowOwnerId;     // parent row: dish of an output, menu type, product
extern long long NewRowGroupId;     // the filter's choice (codes 52, 55, 57); list position for 32

}  // namespace recordeditor
