#pragma once
// The record source of a list window's master list: the SQL and its bound values, composed per
// kind from the filter entry, the period and the user's rounding setting. Columns that two joined
// tables share are given explicit aliases ("c.cname", "tc.cname", "p.id", "r.id" …), so that the
// layouts read them by the names they use.

#include "platform/dao/dao.h"

#include <QDate>
#include <QString>
#include <QVariantList>

#include <optional>

namespace listwindow {

struct RecordSource {
    QString sql;  // a table name or an SQL text; empty: the list has no rows
    QVariantList params;
};

// What a refresh reads from the window and the settings.
struct SourceInputs {
    int kind = -1;
    std::optional<long long> group;  // the id of the chosen filter entry, none when nothing is chosen
    QDate periodStart;
    QDate periodEnd;
    QString tochOkrugl = QStringLiteral("2");  // setting "tochOkrugl" of section User, as stored
};

// The whole number of the rounding setting: the default 2 when it is not a whole number.
int RoundingSetting(const QString& tochOkrugl);
// The decimals a journal sum shows for that setting: 1, 2 or 3, and 4 for every other value.
int ShownSumDecimals(int rounding);

// The menu type's name with its season, as an SQL expression over the alias of type_menu.
QString MenuTypeNameSql(const QString& alias);

// The record source of the kind: composed from the inputs for the kinds whose rows depend on the
// filter or the period, fixed for the others; empty for a kind without rows. The stock list
// (kind 19) has its own (stocklist.h).
RecordSource ComposeRecordSource(const SourceInputs& in);

// Whether the kind's record source is composed on every refresh.
bool ComposedOnRefresh(int kind);

// Removes leading and trailing blanks from the group names of the norms, in one statement.
void TidyNormGroupNames(dao::Database& db);

}  // namespace listwindow
