#include "shell/windows.h"

#include <algorithm>

#include "database/access.h"
#include "shell/guard.h"
#include "shell/listcodes.h"
#include "shell/mainwindow.h"
#include "shell/runstate.h"
#include "platform/ui/messages.h"

#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <map>

namespace shell {

namespace {

std::map<WindowKind, WindowFactory>& factories() {
    static std::map<WindowKind, WindowFactory> f;
    return f;
}

// How a new window of a code is shown.
enum class ShowMode { Modeless, Modal, Hidden };

struct KindRow {
    int code;
    WindowKind kind;
    ShowMode mode;
};

// The codes that are not served by the list window.
const KindRow kSpecialCodes[] = {
    {ListCodeProductCalc, WindowKind::Analysis, ShowMode::Modal},
    {ListCodeNormsAnalysis, WindowKind::Analysis, ShowMode::Modeless},
    {ListCodeCalorieAnalysis, WindowKind::Analysis, ShowMode::Modeless},
    {ListCodeRepeatAnalysis, WindowKind::Analysis, ShowMode::Modeless},
    {ListCodeMenuReq, WindowKind::MenuReqEditor, ShowMode::Modeless},
    {ListCodeTechCard, WindowKind::CardEditor, ShowMode::Modal},
    {ListCodeProduct, WindowKind::ProductEditor, ShowMode::Modal},
};

const KindRow* specialRow(int code) {
    for (const KindRow& row : kSpecialCodes)
        if (row.code == code) return &row;
    return nullptr;
}

bool opensModallyByOption(int code, bool openModal) {
    return (code == ListCodeStorage || code == ListCodeReceipt) && openModal;
}

ShowMode showModeFor(int code, bool hidden, bool openModal) {
    if (code == ListCodeMenuReq && hidden) return ShowMode::Hidden;
    if (const KindRow* row = specialRow(code)) return row->mode;
    return opensModallyByOption(code, openModal) ? ShowMode::Modal : ShowMode::Modeless;
}

bool searchedFor(int code) { return code != ListCodeNormsAnalysis && code != ListCodeCalorieAnalysis && code != ListCodeRepeatAnalysis; }

// The window that stands in for a kind whose window is not built yet.
class PlaceholderWindow : public QWidget, public ChildWindow {
public:
    PlaceholderWindow(WindowKind kind, int listCode, const QString& caption) : ChildWindow(kind, listCode) {
        setWindowTitle(caption);
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(QStringLiteral("Это окно появится в следующей версии программы."), this);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        resize(480, 240);
    }
    QWidget* widget() override { return this; }
};

// A caption no other window of the code carries: the menu-requirement editor adds its own
// counter to its caption, so that it is never found again.
QString placeholderCaption(WindowKind kind, int code) {
    static int counter = 0;
    const QString caption = SoughtWindowCaption(code);
    if (kind == WindowKind::MenuReqEditor) return caption + QStringLiteral(" (%1)").arg(++counter);
    if (!caption.isEmpty()) return caption;
    return windowClassName(kind);
}

// Shows a window modally: a dialog directly, any other window inside a dialog of its own. The
// window is released when it closes, unless it has already released itself.
void showModal(ChildWindow* window) {
    const QPointer<QWidget> w = window->widget();
    if (auto* dialog = qobject_cast<QDialog*>(w.data())) {
        ui::execDialog(*dialog);
        delete w.data();
        return;
    }
    QDialog host(frmMain::instance());
    host.setWindowTitle(w->windowTitle());
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(w);
    w->show();
    ui::execDialog(host);
    delete w.data();
}

// The place of the child window opened last that is still shown, to cascade the next one from.
std::optional<QPoint> lastOpenedFrame(QMdiArea& area) {
    const QList<QMdiSubWindow*> frames = area.subWindowList(QMdiArea::CreationOrder);
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        if (!(*it)->isHidden() && !(*it)->isMinimized() && !(*it)->isMaximized()) return (*it)->pos();
    return std::nullopt;
}

bool bringForwardFound(int code, std::optional<RowJump> jump) {
    const WindowKind kind = WindowKindForListCode(code);
    const QString caption = SoughtWindowCaption(code);
    bool found = false;
    for (ChildWindow* window : LoadedWindows()) {
        if (window->kind() != kind || window->listCode() != code || windowCaption(window) != caption) continue;
        found = true;
        window->setJump(jump);
        bringForward(window);
        if (jump) {
            window->widget()->repaint();
            window->Form_Activate();
        }
        window->setJump(std::nullopt);
    }
    return found;
}

void openNew(int code, bool hidden, bool openModal, std::optional<RowJump> jump) {
    const WindowKind kind = WindowKindForListCode(code);
    ChildWindow* window = CreateChildWindow(kind, code);
    if (!window) return;
    const ShowMode mode = showModeFor(code, hidden, openModal);
    window->setJump(jump);
    if (mode == ShowMode::Modal) {
        showModal(window);  // closed and gone on return
    } else {
        AttachChildWindow(window);
        if (mode == ShowMode::Modeless) bringForward(window);
        window->setJump(std::nullopt);
    }
    if (kind == WindowKind::ListWindow)
        if (frmMain* main = frmMain::instance()) main->enableFindCommands();
}

}  // namespace

void RegisterWindowFactory(WindowKind kind, WindowFactory factory) {
    if (factory) factories()[kind] = std::move(factory);
    else factories().erase(kind);
}

WindowKind WindowKindForListCode(int code) {
    const KindRow* row = specialRow(code);
    return row ? row->kind : WindowKind::ListWindow;
}

QString SoughtWindowCaption(int code, long long cardId) {
    QString caption = ListWindowCaption(code);
    if (code == ListCodeTechCard) {
        const QVariant name = database::GetFieldValue(QStringLiteral("select cname from card_recipes where id=?1"),
                                                      QStringLiteral("cname"), {cardId});
        caption += QStringLiteral(": ") + name.toString();
    }
    return caption;
}

ChildWindow* CreateChildWindow(WindowKind kind, int listCode) {
    const auto it = factories().find(kind);
    if (it != factories().end()) return it->second(listCode);
    return new PlaceholderWindow(kind, listCode, placeholderCaption(kind, listCode));
}

void AttachChildWindow(ChildWindow* window) {
    QWidget* w = window->widget();
    w->setAttribute(Qt::WA_DeleteOnClose);
    frmMain* main = frmMain::instance();
    if (!main) return;
    QMdiArea* area = main->mdiArea();
    const std::optional<QPoint> last = lastOpenedFrame(*area);
    QMdiSubWindow* frame = area->addSubWindow(w);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    // Windows that lay themselves out from their size (the lists) have no size of their own:
    // they open at a working size within the main window.
    const QSize visible = area->viewport()->size();
    QSize working(std::min(960, visible.width() * 9 / 10), std::min(640, visible.height() * 9 / 10));
    // A window whose columns need more opens as wide as they need, as far as the area reaches.
    working.setWidth(std::max(working.width(), std::min(frame->sizeHint().width(), visible.width())));
    if (frame->width() < working.width() / 2 || frame->height() < working.height() / 2) frame->resize(working);
    frame->setGeometry(PlaceChildFrame(frame->size(), visible, last));
    frame->hide();
}

QRect PlaceChildFrame(const QSize& frame, const QSize& area, std::optional<QPoint> lastTopLeft) {
    constexpr int kCascadeStep = 26;  // about a title bar
    const QSize size = frame.boundedTo(area).expandedTo(QSize(1, 1));
    QPoint at = lastTopLeft ? *lastTopLeft + QPoint(kCascadeStep, kCascadeStep) : QPoint(0, 0);
    if (at.x() < 0 || at.x() + size.width() > area.width()) at.setX(0);
    if (at.y() < 0 || at.y() + size.height() > area.height()) at.setY(0);
    return QRect(at, size);
}

void ShowListWindow(int code, bool hidden, bool openModal, std::optional<RowJump> jump) {
    // A window that fails to load says why (a database error with its number) and stays closed.
    RunGuarded([&] {
        if (!(searchedFor(code) && bringForwardFound(code, jump))) openNew(code, hidden, openModal, jump);
    });
    if (code == ListCodeMenuReqJournal) runState().MenuReqChanged = false;
}

namespace {

bool isDocumentWindow(ChildWindow* window) {
    return window->kind() == WindowKind::MenuReqEditor || window->kind() == WindowKind::DocumentEditor;
}

}  // namespace

bool CloseDocumentWindows() {
    // A window's closing may store it, and a stored document may close the document windows in
    // turn: the walk that runs already closes them all.
    static bool walking = false;
    if (walking) return true;
    walking = true;
    const auto done = qScopeGuard([] { walking = false; });
    const std::vector<ChildWindow*> windows = LoadedWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        ChildWindow* window = *it;
        if (!isLoadedWindow(window) || !isDocumentWindow(window)) continue;
        QWidget* w = window->widget();
        if (!w) continue;
        QMdiSubWindow* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        QWidget* target = frame ? static_cast<QWidget*>(frame) : w;
        // A window its user keeps open stops the walk: the others are not asked, so that no
        // answer meant to cancel the whole command closes one of them without its edits.
        if (!target->close()) return false;
        // The closing may have been asked for from within the window itself (its OK stores a
        // document that starts this), so the window is released once control is back in the
        // event loop; one shown modally is released by its opener when its own loop ends.
        if (!w->isModal() && isLoadedWindow(window)) target->deleteLater();
    }
    return true;
}

}  // namespace shell
