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

long long GridEaterTypeId = 0;
long long GridDishId = 0;
long long GridMealId = 0;
long long GridProductId = 0;
long long GridCopyId = 0;

int PrintKind = 0;
QString FindText;

QString SellByProductText;

}  // namespace recordeditor
