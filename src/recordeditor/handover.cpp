/*
 * Defines the two handed-over ids, both 0 until a caller sets them.
 */
#include "recordeditor/handover.h"

namespace recordeditor {

long long NewRowOwnerId = 0;
long long NewRowGroupId = 0;

}  // namespace recordeditor
