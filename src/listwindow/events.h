#pragma once
// The mouse events of the master list: a click shows the status line and restarts the search
// from the row, a header click sorts, a double click opens the row (or offers the reference book
// that holds such rows), a row reached fills the detail list. SetIds publishes the selected row's
// key for the record commands.

#include <QString>

#include "shell/listview.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace listwindow {

class frmSprav;

using shell::ShowStatusLine;
using shell::StatusLineText;

// The user's setting forbids changes to the plan-menu; read afresh at every call.
bool PlanMenuEditingForbidden();

// The key in the last column of a master row, read as a whole number.
bool MasterRowKey(const frmSprav& w, const QTreeWidgetItem* row, long long* id);

// The window's SelectedRecordId takes the selected row's key, -1 when the list is empty; it keeps
// its value when the key cannot be read.
void SetIds(frmSprav& w);

// The search restarts from the selected row.
void ResetSearchToSelectedRow(const frmSprav& w);

// Sorts the master list again by the window's sort column and direction (nothing before a
// column is chosen). A column without a sort kind in the layout sorts by what its cells hold.
void SortMasterList(frmSprav& w);

void Спр_Click(frmSprav& w);
void Спр_ColumnClick(frmSprav& w, int column);  // column counted from 1
void Спр_DblClick(frmSprav& w);
void Спр_ItemClick(frmSprav& w);
void Спр2_Click(frmSprav& w);

// Connects the events of both lists of the window.
void ConnectListEvents(frmSprav& w);

// The questions of the double click.
inline constexpr const char* kPlanMenuLockedText =
    "Извините, но план-меню запрещено редактировать. Для того чтобы разрешить редактирование план-меню, "
    "выполните команду \"Сервис - Параметры\" и снимите галочку \"Запретить изменения в план-меню\".";
inline constexpr const char* kOpenPlanDaysText = "Плановые дни редактируются в справочнике плановых дней. Открыть справочник?";
inline constexpr const char* kOpenProductsText = "Продукты редактируются в справочнике продуктов. Открыть справочник?";
inline constexpr const char* kOpenCardsText = "Блюда редактируются в справочнике технологических карт. Открыть справочник?";

}  // namespace listwindow
