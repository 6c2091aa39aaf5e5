/*
 * Keeps the list of live child windows and closes or raises them through their MDI frames. The
 * ChildWindow constructor and destructor maintain the list, which does not own the windows.
 * Closing can destroy a window, so the code works on copies of the list and asks isLoadedWindow
 * before using a pointer again.
 */
#include "shell/childwindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace shell {

namespace {

std::vector<ChildWindow*>& loaded() {
    static std::vector<ChildWindow*> windows;
    return windows;
}

QMdiSubWindow* frameOf(ChildWindow* window) {
    QWidget* w = window->widget();
    return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
}

}  // namespace

// Compares addresses without dereferencing, so it may be asked about a window that has already
// been destroyed.
bool isLoadedWindow(ChildWindow* window) {
    const auto& list = loaded();
    return std::find(list.begin(), list.end(), window) != list.end();
}

bool CloseWindows(const std::function<bool(ChildWindow*)>& accepts, bool stopOnRefusal) {
    // A copy, because each window destroyed during the walk erases itself from the live list and
    // would invalidate its iterators.
    const std::vector<ChildWindow*> windows = loaded();
    bool allClosed = true;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        // The loaded test must come first: accepts would otherwise receive a pointer to a window
        // that went away with an earlier one.
        if (!isLoadedWindow(*it) || !accepts(*it)) continue;
        if (closeChildWindow(*it)) continue;
        allClosed = false;
        if (stopOnRefusal) break;
    }
    return allClosed;
}

QString windowClassName(WindowKind kind) {
    switch (kind) {
    case WindowKind::ListWindow: return QStringLiteral("frmSprav");
    case WindowKind::CardEditor: return QStringLiteral("FrmSprav2");
    case WindowKind::ProductEditor: return QStringLiteral("FrmProd");
    case WindowKind::MenuReqEditor: return QStringLiteral("frmHPos");
    case WindowKind::Analysis: return QStringLiteral("frmRashod");
    case WindowKind::DocumentEditor: return QStringLiteral("frmPFSch");
    case WindowKind::Assistant: return QStringLiteral("frmBrowser");
    }
    return {};
}

ChildWindow::ChildWindow(WindowKind kind, int listCode) : kind_(kind), listCode_(listCode) {
    loaded().push_back(this);
}

ChildWindow::~ChildWindow() { std::erase(loaded(), this); }

std::vector<ChildWindow*> LoadedWindows() { return loaded(); }

QString windowCaption(ChildWindow* window) {
    QWidget* w = window->widget();
    return w ? w->windowTitle() : QString();
}

bool closeChildWindow(ChildWindow* window) {
    QMdiSubWindow* frame = frameOf(window);
    // The QPointer turns null if close() destroys the widget, which keeps the later delete from
    // hitting it twice.
    QPointer<QWidget> target = frame ? static_cast<QWidget*>(frame) : window->widget();
    if (!target) return true;
    const bool closed = target->close();
    // A window that is only hidden by its close would stay among the loaded ones; it is released.
    if (closed && target && isLoadedWindow(window)) delete target.data();
    return closed;
}

void bringForward(ChildWindow* window) {
    QWidget* w = window->widget();
    if (!w) return;
    if (QMdiSubWindow* frame = frameOf(window)) {
        frame->show();
        w->show();
        if (QMdiArea* area = frame->mdiArea()) area->setActiveSubWindow(frame);
    } else {
        w->show();
        w->raise();
        w->activateWindow();
    }
    w->setFocus();
}

}  // namespace shell
