#pragma once
// The follow-up updates that bring other tables into step with a stored row of the record editor:
// vitamins, the number of eaters of a day-menu line, the document total, the outputs of a dish for
// every type of eaters, the variants of a recipe line and the recalculation of its dish.

#include "platform/dao/dao.h"
#include "recordeditor/save.h"

#include <QString>

#include <utility>
#include <vector>

namespace recordeditor {

// Where the vitamin fields of a list code go.
struct VitaminTarget {
    QString table, ownerColumn, valueColumn;
};
// The vitamin table of code 12 (a product) or 38 (a physiological norm); empty table otherwise.
VitaminTarget vitaminTarget(int listCode);

// Replaces the vitamin rows of an owner by one row per vitamin (short name, value as typed; an
// empty text stores no value). A short name no vitamin has is passed over.
void storeVitamins(dao::Database& db, const VitaminTarget& target, long long ownerId,
                   const std::vector<std::pair<QString, QString>>& values);

// Gives the output of the dish to every type of eaters that has none yet. Returns the rows added.
int copyOutputToOtherTypes(dao::Database& db, long long dishId, const QVariantList& outputs);

// A recipe line that stops being a variant: as the main line of the former main line's group
// (the former main line and its variants then point to it), or standing alone.
void settleFormerVariant(dao::Database& db, long long lineId, long long formerMainId, bool becomesMain);

// The steps of the OK command, each for its list codes.
StepResult vitaminFollowUp(SaveRun& run);      // 12, 38
StepResult eaterCountFollowUp(SaveRun& run);   // 11
StepResult documentTotalFollowUp(SaveRun& run);  // 22, 24, 25, 28
StepResult outputsFollowUp(SaveRun& run);      // 5
StepResult variantFollowUp(SaveRun& run);      // 4
StepResult recalculationFollowUp(SaveRun& run);  // 4

}  // namespace recordeditor
