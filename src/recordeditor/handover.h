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
extern long long CurrentStorageId;  // list position of the warehouse of the stock window (code 19)
extern long long LineDocId;         // the batch of an expense line (code 22)
extern long long CurrentDocumentId; // the document whose line is edited

// Document context.
extern QDate ReportDate;            // date of the expense document (code 22)
extern QDate LineEditorDate;        // date of the write-off document (code 25)
extern QString LineColumn3Text;     // unit of an expense or write-off line; category of a day-menu line
extern QString DayMenuPlanDays;     // plan days of the day menu: "menu type*day" joined by "/"

// The grouping of the menu in hand: 1 by dish categories, 2 by meals.
extern int DayMenuTypeStatus;

// The opening of the document editor, beside CurrentDocumentId, CurrentDayMenuId and ReportDate.
extern bool OpenDocFromCode;        // the document was just written by other code: its total is stale
extern bool ExpenseFromMenu;        // an expense being made from a menu, dated ReportDate
extern bool UnconfirmedCopy;        // a copy written while the editor opened, not yet confirmed by OK
extern long long CopySourceId;      // the document being copied

}  // namespace recordeditor
