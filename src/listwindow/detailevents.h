#pragma once
// The smaller events around the two lists: a header click sorts the detail list, the arrow keys
// in it show its status line (and in the dishes and recipes follow the recipe buttons), and a
// right click in either list pops up the main window's menu "Действия".

#include <QPoint>

namespace listwindow {

class frmSprav;

void Спр2_ColumnClick(frmSprav& w, int column);  // column counted from 1
void Спр2_KeyUp(frmSprav& w, int qtKey);
// Pops up "Действия" at the position, except in the dishes; returns whether it did.
bool ShowContextMenu(frmSprav& w, const QPoint& globalPosition);

// Connects these events of the window's lists.
void ConnectDetailEvents(frmSprav& w);

}  // namespace listwindow
