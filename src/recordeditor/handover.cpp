#include "recordeditor/handover.h"

namespace recordeditor {

long long NewRowOwnerId = 0;
long long NewRowGroupId = 0;
long long CurrentStorageId = 0;
long long LineDocId = 0;
long long CurrentDocumentId = 0;

QDate ReportDate;
QDate LineEditorDate;
QString LineColumn3Text;
QString DayMenuPlanDays;

int DayMenuTypeStatus = 1;

bool OpenDocFromCode = false;
bool ExpenseFromMenu = false;
bool UnconfirmedCopy = false;
long long CopySourceId = 0;


}  // namespace recordeditor
