#pragma once
// The books of the list printout that are not printed row by row from the window: the products
// (grouped, or one group, with the vitamin contents), the portion masses of every type of eaters
// in blocks, and the seasonal loss percentages (all products or one).

#include "platform/dao/dao.h"
#include "platform/excel/workbook.h"
#include "printouts/listprint.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace printouts {

// The products sheet: every product of every group (the group's name merged down over its
// products), or the products of one group; a group id of none prints no product.
void FillProductsSheet(excel::Application& app, dao::Database& db, bool allGroups, std::optional<long long> groupId);

// The storage term and rounding rule texts of a product row.
QString storageTermText(const QVariant& time, const QVariant& period);
QString roundingRuleText(const QVariant& rule);

// The portion masses of every type of eaters in the filter, one block under the other.
void FillAllPortionMasses(excel::Application& app, dao::Database& db, const std::vector<FilterEntry>& eaterTypes);
// The head of the one-type sheet: the type of eaters in row 2.
void WritePortionMassHead(excel::Application& app, const QString& eaterType);
// The mass of a row: the minimum alone when there is no maximum, else "min - max".
QVariant portionMassValue(const QVariant& minimum, const QVariant& maximum);

// The seasonal loss printout of the window's book (its own questions, templates and saving).
QString PrintSeasonLosses(const ListPrintJob& job);
// "dd.MM" of a stored day and month (months stored from 0).
QString seasonDayText(const QVariant& day, const QVariant& month);

}  // namespace printouts
