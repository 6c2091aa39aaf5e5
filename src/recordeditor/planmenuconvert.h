#pragma once
// A menu type's plan-menu after the menu type was saved: conversion to a new grouping, and filling
// or copying the days and dishes of another plan-menu.

#include "platform/dao/dao.h"
#include "recordeditor/save.h"

namespace recordeditor {

// Regroups the dishes of a menu type's plan-menu from the old grouping: from meals (2) each dish
// takes its dish category and no meal; from categories (1) each takes the first meal and no
// category. Returns the rows converted.
int convertPlanMenu(dao::Database& db, long long menuTypeId, int oldStatus);

// Regroups the lines of a menu type's stored day menus, whose meal column holds the dish category
// while the menu type groups by category: from meals each line takes its dish's category; from
// categories no line keeps a meal, since a category is no meal, and each is shown under
// "Без приема пищи" until one is chosen. Their dishes and eaters stay as they are; the stored
// menu-requirements keep their lines. Returns the lines converted.
int convertDayMenus(dao::Database& db, long long menuTypeId, int oldStatus);

// Copies the days of one plan-menu with their dishes into another; with skipExistingNames a day
// whose name the target has is passed over with its dishes. Returns the days copied.
int copyPlanDays(dao::Database& db, long long sourceMenuTypeId, long long targetMenuTypeId, bool skipExistingNames);

// The procedures the record editor calls after a menu type was saved, with the saved (new) menu
// type; both ask and report.
void FillPlanMenu(dao::Database& db, long long newMenuTypeId);
void CopyPlanMenu(dao::Database& db, long long sourceMenuTypeId, long long newMenuTypeId);

// The steps of the OK command for a menu type (code 35): the grouping stored before the save is
// noted, and after the save the plan-menu follows.
StepResult noteMenuTypeStatus(SaveRun& run);
StepResult planMenuFollowUp(SaveRun& run);

}  // namespace recordeditor
