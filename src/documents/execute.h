#pragma once
// What OK does to a stored document beyond its header: executing (approving an order) or keeping
// it as a draft, with the menu-requirement and day menu an expense belongs to kept in step; and
// the day menu's own road towards its menu-requirement. Each change is one transaction; the
// re-posting of expenses that a stock document calls for follows the commit.

#include "platform/dao/dao.h"

#include <QDate>
#include <QString>

#include <optional>

namespace documents {

// "Выполнить расход? "Да" - выполнить, …" for the expense, receipt and write-off, "Утвердить
// заказ? …" for the order; empty for other kinds.
QString ExecuteQuestion(int kind);

// Writes the status of the document: -1 when execute, else 0. An expense also takes the date of
// its date field; executed, it becomes the one expense of its day menu (the other expenses and
// menu-requirements of that day menu go back to draft, its own requirement and the day menu are
// approved); left as a draft, its requirement and day menu go back to draft. Returns the date the
// expenses are to be re-posted from (the stored date of an expense, receipt or write-off), none
// for an order.
std::optional<QDate> ExecuteDocument(dao::Database& db, int kind, long long id, bool execute, const QDate& dateField);

// The day menu left as a draft: it, its menu-requirements and their expense documents get status 0.
void DayMenuToDraft(dao::Database& db, long long dayMenuId);

// The number of eaters over the dishes of the day menu.
double DayMenuEaters(dao::Database& db, long long dayMenuId);

// The expense document of the day menu's first linked menu-requirement that has one, when its
// date differs from date.
std::optional<QDate> LinkedExpenseDateDiffering(dao::Database& db, long long dayMenuId, const QDate& date);

// Every expense document and menu-requirement linked with the day menu takes date.
void MoveLinkedDocumentsTo(dao::Database& db, long long dayMenuId, const QDate& date);

// Re-posts the expenses from the date through the program's re-posting (listwindow::Services),
// when one is installed.
void RepostExpensesFrom(const QDate& from);

}  // namespace documents
