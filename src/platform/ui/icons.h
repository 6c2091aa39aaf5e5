#pragma once
// The pictures of the commands. A standard command (document-new, document-print, edit-find …)
// takes the desktop theme's icon of its freedesktop name; the program's own commands (products,
// dishes, menu, stock, reports) and any standard name the theme lacks take the program's own
// drawing, so that every button has a picture on any desktop.

#include <QIcon>
#include <QString>

namespace ui {

// The icon of a freedesktop or own ("trapevik-…") name; a null icon for a name with neither.
QIcon commandIcon(const QString& name);

// Whether the program carries its own drawing of a name.
bool hasOwnIcon(const QString& name);

// The program's icon, for the main window, its child windows and the desktop entry.
QIcon programIcon();

}  // namespace ui
