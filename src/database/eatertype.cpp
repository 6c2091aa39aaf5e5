/*
 * Reads the mark as a number; text that is none counts as children's.
 */
#include "database/eatertype.h"

namespace database {

bool IsStaffType(const QVariant& pes) {
    bool number = false;
    const double value = pes.toDouble(&number);
    return number && value != kChildrenPes;
}

}  // namespace database
