#pragma once
// A menu-requirement reached from its day menu (the day menus' "Ввести на основании", Add in the
// journal of menu-requirements) or from the journal's own row: expired stock offered for
// write-off first, then the working copy of a new or a stored menu-requirement, then its editor.

#include "platform/dao/dao.h"

namespace requirement {

inline constexpr const char* kRequirementsExistQuestion =
    "Уже есть составленные меню-требования. Создать новый документ меню-требования?";
inline constexpr const char* kNoRequirementChosenText = "Не был выбран документ меню-требования.";

// Unless the settings row switches the automatic write-off off, offers the write-off of expired
// stock and opens a write-off made in the document editor.
void OfferExpiredWriteOff(dao::Database& db);

// Builds the working copy: of the stored menu-requirement requirementId; or, for 0, of a new
// one, unless the day menu has some and the user wants no other: then of the one it has, or of
// the one chosen of several. Opens the editor on it with the day menu and the stored
// requirement (0 for a new one); a copy no editor took is removed again. Returns false when the user chose
// nothing or no editor opened.
bool OpenRequirementOfDayMenu(dao::Database& db, long long dayMenuId, long long requirementId);

// The write-off offer, then the working copy and its editor.
bool RequirementFromDayMenu(dao::Database& db, long long dayMenuId, long long requirementId);

}  // namespace requirement
