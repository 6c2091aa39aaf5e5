#pragma once
// A new type of eaters gets dish outputs, nutrition norms and physiological norms copied from an
// existing type, so that menus and analyses work for it at once.

#include "platform/dao/dao.h"
#include "recordeditor/save.h"

#include <optional>

namespace recordeditor {

// Removes the outputs, norms with their meal points, and physiological norms with their vitamins
// of a type of eaters; the type itself stays.
void DeleteEaterTypeData(dao::Database& db, long long eaterTypeId);

// Copies the dish outputs of one type of eaters to another. Returns the rows copied.
int copyEaterOutputs(dao::Database& db, long long sourceId, long long targetId);
// Copies the nutrition norms with their meal points.
void copyEaterNorms(dao::Database& db, long long sourceId, long long targetId);
// Copies the physiological norms, each with its own vitamin norms.
void copyEaterPhysiologicalNorms(dao::Database& db, long long sourceId, long long targetId);

// The step of the OK command for a new or copied type of eaters (code 3): asks what to copy and
// from which type; cancelling the choice ends the run with nothing stored.
StepResult copiesForNewEaterType(SaveRun& run);

}  // namespace recordeditor
