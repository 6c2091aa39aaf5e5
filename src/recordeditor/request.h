#pragma once
// What the record editor is opened with and what it answers. Every opening builds its own
// request, so nothing of an earlier opening is left over for the next one.

#include <QDate>
#include <QString>

namespace recordeditor {

// One cell of the menu-requirement grid, as the menu-requirement editor hands it over.
struct GridCell {
    long long eaterTypeId = 0;  // 0: all types of eaters together
    long long dishId = 0;
    long long mealId = 0;       // 0: none
    long long productId = 0;
    long long copyId = 0;       // the working copy, idm1
    int menuStatus = 1;         // 1 grouped by dish categories, otherwise by meals
};

struct EditorRequest {
    int listCode = 0;
    long long recordId = 0;  // 0 for a new row
    bool copy = false;       // the loaded row is saved as a new one
    GridCell grid{};         // codes 45 and 46: the cell edited
    QString FindText{};      // the search dialog: caption of the window searched
    // From the list window.
    long long OutputCategoryId = 0;    // code 51: the dish category
    long long OutputEaterTypeId = 0;   // code 51: the type of eaters
    long long PlanGroupPresetId = -1;  // category or meal of a new plan-menu row, -1 for none
    bool RowEditorFlag = false;        // a base vitamin (code 13): only "Участвует в расчетах" may change
    bool StockBatchMode = false;       // opened from the stock balances: a batch shows its delivery date
    QDate ReportDate2{};               // date of the stock list (new batch, code 19)
    bool FillFromPlan = false;         // a new menu type (code 35): offer to fill it from another
    long long CopySourceMenuTypeId = 0;  // a copied menu type (code 35): the one copied
    int PrintKind = 0;  // the print parameters (codes 58, 59): the choice preset, 0 for the stored one
    // From the document editor, for the line editors.
    QDate ReportDate{};          // the date of the expense document (code 22)
    QDate LineEditorDate{};      // the date of the write-off document (code 25)
    long long LineDocId = 0;     // the batch of an expense line (code 22); the type of eaters of a day-menu line
    QString LineColumn3Text{};   // unit of an expense or write-off line; category of a day-menu line
    QString DayMenuPlanDays{};   // a day-menu line: the plan days of its menu, "menu type*day" joined by "/"
    // The opener's: the parent row and the group selected in it, the document whose line is edited,
    // the day menu of a day-menu line (code 11) and the grouping of the menu in hand (1 by dish
    // categories, 2 by meals).
    long long NewRowOwnerId = 0;  // dish of an output, menu type, product; a day-menu line's type of eaters
    long long NewRowGroupId = 0;  // the filter's choice (codes 52, 55, 57); list position for 32
    // The dish whose line is edited (codes 4, 15), the product of a batch or a vitamin content
    // (19, 14), the day of a copied plan-menu line (6).
    long long NewRowDishId = 0;
    long long CurrentDocumentId = 0;
    long long CurrentDayMenuId = 0;
    int DayMenuTypeStatus = 1;
    // A plan-menu or day-menu line: the menu type whose types of eaters its dish needs outputs for.
    long long EaterListMenuTypeId = 0;
    // From the list window of the stock (code 19): the position of its chosen warehouse.
    long long CurrentStorageId = 0;
    // From the list window and the card editor: the dish whose output (code 5) is edited.
    long long SavedRowId = 0;
    // From the card editor.
    bool CardRowEdit = false;  // one of the card's recipe lines or outputs: its dish is fixed
};

struct EditorResult {
    bool saved = false;        // closed by saving
    bool gridEdited = false;   // codes 45 and 46: the cell was changed (GridEditMode)
    long long NewRowGroupId = 0;  // the group of the saved row (codes 5, 6, 12, 31), else the request's
    long long NewRowDishId = 0;   // the dish (product, day) of the saved row (codes 4, 5, 6, 14, 19), else the request's
    long long recordId = 0;       // the saved row (a new row's key), else the request's; 0 when none
};

}  // namespace recordeditor
