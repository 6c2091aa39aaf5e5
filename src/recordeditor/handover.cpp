#include "recordeditor/handover.h"

namespace recordeditor {

long long NewRowOwnerId = 0;
long long NewRowGroupId = 0;
long long PlanGroupPresetId = -1;
long long CurrentStorageId = 0;
long long LineDocId = 0;
long long CurrentDocumentId = 0;
long long OutputCategoryId = 0;
long long OutputEaterTypeId = 0;
bool CardRowEdit = false;
bool RowEditorFlag = false;
bool StockBatchMode = false;

QDate ReportDate;
QDate ReportDate2;
QDate LineEditorDate;
QString LineColumn3Text;
QString DayMenuPlanDays;

int DayMenuTypeStatus = 1;

bool OpenDocFromCode = false;
bool ExpenseFromMenu = false;
bool UnconfirmedCopy = false;
long long CopySourceId = 0;

int PrintKind = 0;

}  // namespace recordeditor
