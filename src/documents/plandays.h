#pragma once
// The plan days a day menu was filled from, as the header shows them: the stored list
// "menu type*plan day" joined by "/" becomes one line per element, the menu type's name with its
// season and the plan day's name in brackets.

#include "platform/dao/dao.h"

#include <QString>

namespace documents {

// Lines joined by CR LF; an element without "*" or with keys that are not whole numbers adds no
// line, and a menu type or plan day that no longer exists gives an empty name.
QString PlanDayLines(dao::Database& db, const QString& list);

}  // namespace documents
