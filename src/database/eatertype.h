#pragma once
// Whether a type of eaters is the children's or the staff's, by its mark pes (a yes/no field:
// -1 staff, 0 children). Every form and report asks this one rule, so that no type is counted in
// one and left out of another.

#include <QVariant>

namespace database {

inline constexpr int kChildrenPes = 0, kStaffPes = -1;

// A marked type (-1, or any other value than 0 that another program stored for Yes) is the
// staff's; an unmarked one (0, or no mark at all, as a new type's "No") the children's.
bool IsStaffType(const QVariant& pes);

}  // namespace database
