#pragma once
// How long a text from outside the program (a package, a workbook) may be for a column: the
// editors let a user type no more, and a file can hold texts of any length.

#include "platform/dao/dao.h"

namespace dao {

// The longest text a memo column, which sets no length of its own, or any other column but
// text takes from outside: far above any name, address or description the program keeps.
inline constexpr qsizetype kMaxOutsideTextLength = 4000;

// The characters a text from outside may have in a column of the type and size: a text column
// its size, any other kMaxOutsideTextLength.
inline qsizetype outsideTextLimit(int type, int size) {
    return type == dbText && size > 0 ? qsizetype(size) : kMaxOutsideTextLength;
}

}  // namespace dao
