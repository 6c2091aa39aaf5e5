#include "recordeditor/handover.h"

namespace recordeditor {

long long NewRowOwnerId = 0;
long long NewRowGroupId = 0;
long long CurrentDocumentId = 0;


int DayMenuTypeStatus = 1;



}  // namespace recordeditor
