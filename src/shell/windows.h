#pragma once
// Opening the window of a list code and closing the document windows.
//
// Each kind of child window is made by one factory that the subsystem owning the window
// registers; a kind without a factory yet is stood in for by a placeholder window that carries
// the caption of its code. A factory is handed the list code of the window it makes, which the
// window's load reads, and sets the window's caption.

#include "shell/childwindow.h"

#include <QRect>

#include <functional>
#include <optional>

namespace shell {

using WindowFactory = std::function<ChildWindow*(int listCode)>;

// Replaces the factory of a kind; an empty one goes back to the placeholder.
void RegisterWindowFactory(WindowKind kind, WindowFactory factory);

// The kind of window that serves a list code.
WindowKind WindowKindForListCode(int code);

// The caption by which an open window of the list code is found again; the card editor's names
// its card.
QString SoughtWindowCaption(int code, long long cardId = 0);

// Brings forward the open window of the list code, found by its kind, its list code and its
// caption, or else opens a new one. With hidden (code 50 only) the new window is loaded and
// kept invisible. With openModal the stock and receipt lists open modally (over a modal window).
// With a jump the window is brought up on that row: a window found is also reloaded, and the
// window's activations meanwhile select the row.
void ShowListWindow(int code, bool hidden = false, bool openModal = false, std::optional<RowJump> jump = std::nullopt);

// Closes every open menu-requirement editor and document editor, each with its own closing, the
// last opened first; stops at the first that refuses to close (its storing failed or the user
// kept it open), leaving the rest open and unasked, and returns false then.
bool CloseDocumentWindows();

// Makes a window of the kind by its factory (or the placeholder) without showing it.
ChildWindow* CreateChildWindow(WindowKind kind, int listCode);

// Puts a window into the main window's document area (or on its own when there is none),
// hidden; show it with bringForward.
void AttachChildWindow(ChildWindow* window);

// Where a child window of the given outer size opens in the visible document area: cascaded one
// title bar down and right from the last window opened (from the area's corner when none is
// open), shrunk to the area when larger, and started again at the corner when the cascade would
// leave the area.
QRect PlaceChildFrame(const QSize& frame, const QSize& area, std::optional<QPoint> lastTopLeft);

}  // namespace shell
