/*
 * Shows the assistant's help pages in an MDI child window and turns clicks on their links into
 * actions of the program. The first show restores the placement, opens the home page and sets the
 * check box from the settings; closing stores the placement again. The home page and each clicked
 * link pass through BeforeNavigate, which acts on the decision of DecideAssistantNavigation.
 * Placement is stored and limited in twips and converted to pixels only at the widget, using the
 * screen's current ratio.
 */
#include "shell/assistant.h"

#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "platform/ui/messages.h"
#include "shell/guard.h"
#include "shell/placement.h"
#include "shell/windows.h"
#include "shell/startupsettings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTimer>

#include <cmath>

namespace shell {

namespace {

const QString kSettings = QStringLiteral("Settings");
const QString kUser = QStringLiteral("User");
const QString kIsOurHelp = QStringLiteral("IsOurHelp");
constexpr long long kMargin = 400;       // twips the window keeps clear of the far edges
constexpr long long kCheckHeight = 300;  // the strip under the browser that holds Check1

// Pairs a setting's name with the member it is read into, so that restoring is one loop.
struct PlacementKey {
    const char* name;
    std::optional<QString> StoredAssistantPlacement::*stored;
};

// The order matters: storePlacement writes its four numbers by index to the first four names, so
// left, top, width and height must stay in front in this order.
const PlacementKey kPlacementKeys[] = {
    {"BrowserLeft", &StoredAssistantPlacement::left},     {"BrowserTop", &StoredAssistantPlacement::top},
    {"BrowserWidth", &StoredAssistantPlacement::width},   {"BrowserHeight", &StoredAssistantPlacement::height},
    {"BrowserState", &StoredAssistantPlacement::state},
};

// A stored number, or the fallback when it is missing or no number.
long long storedNumber(const std::optional<QString>& text, long long fallback) {
    if (!text) return fallback;
    bool ok = false;
    const double value = text->trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? std::llround(value) : fallback;
}

// In an inner width of 10000 twips, an edge of 9600 is kept, while 9700 or -50 becomes 0.
long long edgeWithin(long long edge, long long inner) { return edge < 0 || edge > inner - kMargin ? 0 : edge; }
// In 10000 twips, sizes of 12000 and 300 both become 9600, while 10000 is kept. An inner size
// under the margin can make the result negative; restorePlacement raises that to one pixel.
long long sizeWithin(long long size, long long inner) { return size > inner || size < kMargin ? inner - kMargin : size; }

// The whole number a text begins with, as the stored check box value is read; 0 when none.
long long leadingNumber(const QString& text) {
    // Text after the digits is ignored: "1 abc" gives 1, and "abc" gives 0. The expression is
    // built once and reused.
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?[0-9]+"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured().trimmed().toLongLong() : 0;
}

// At 15 twips per pixel the 300 twips of the strip make 20 pixels.
int toPixels(long long twips, double twipsPerPixel) { return int(std::lround(double(twips) / twipsPerPixel)); }
long long toTwips(int pixels, double twipsPerPixel) { return std::llround(pixels * twipsPerPixel); }

// Null while the widget is not inside an MDI subwindow; both users of it check for that.
QMdiSubWindow* frameOf(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }

}  // namespace

AssistantPlacement ComputeAssistantPlacement(const StoredAssistantPlacement& stored, long long innerWidth,
                                             long long innerHeight) {
    // Supplies the fallback for each value that is missing or unreadable.
    const AssistantPlacement d;
    AssistantPlacement p;
    p.state = int(storedNumber(stored.state, d.state));
    // Only the maximized state survives; a window that was closed minimized (1) opens at normal
    // size.
    if (p.state != 2) p.state = 0;
    p.left = edgeWithin(storedNumber(stored.left, d.left), innerWidth);
    p.top = edgeWithin(storedNumber(stored.top, d.top), innerHeight);
    p.width = sizeWithin(storedNumber(stored.width, d.width), innerWidth);
    p.height = sizeWithin(storedNumber(stored.height, d.height), innerHeight);
    return p;
}

frmBrowser::frmBrowser(QWidget* parent) : QWidget(parent), ChildWindow(WindowKind::Assistant, -1) {
    setWindowTitle(QStringLiteral("Ваш Помощник"));
    WebBrowser1 = new QTextBrowser(this);
    // Stops the browser from following links itself, so a click only raises anchorClicked and
    // BeforeNavigate decides what happens.
    WebBrowser1->setOpenLinks(false);
    Check1 = new QCheckBox(QStringLiteral("Открывать Помощник при запуске программы"), this);
    const TwipsPerPixel tpp = screenTwipsPerPixel();
    Check1->resize(toPixels(4575, tpp.x), toPixels(kCheckHeight, tpp.y));
    // Links in a page may be relative, so they are resolved against the page shown before the
    // decision is made.
    connect(WebBrowser1, &QTextBrowser::anchorClicked, this,
            Guarded([this](const QUrl& link) { BeforeNavigate(WebBrowser1->source().resolved(link)); }));
    connect(Check1, &QCheckBox::clicked, this, Guarded([this] { Check1_Click(); }));
}

void frmBrowser::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A show event comes each time the window reappears, but loading must happen once. It waits
    // for the first show because the constructor runs before the widget has its MDI frame, which
    // restorePlacement needs.
    if (loaded_) return;
    loaded_ = true;
    Form_Load();
}

void frmBrowser::Form_Load() {
    restorePlacement();
    // Cleared before the first BeforeNavigate, which passes the flag on to the decision.
    homePageShown_ = false;
    if (!QFileInfo::exists(settings().HelpPagePath)) {
        // Closed after the show that is under way has finished.
        QTimer::singleShot(0, this, Guarded([this] { closeChildWindow(this); }));
        return;
    }
    BeforeNavigate(QUrl::fromLocalFile(settings().HelpPagePath));
    QString choice = settings::GetSetting(kUser, kIsOurHelp);
    // No stored choice counts as on, and that is written back at once.
    if (choice.isEmpty()) {
        choice = QStringLiteral("1");
        settings::SaveSetting(kUser, kIsOurHelp, choice);
    }
    // setChecked does not emit clicked, so Check1_Click does not run here and neither shows its
    // message nor saves.
    Check1->setChecked(leadingNumber(choice) != 0);
}

void frmBrowser::restorePlacement() {
    QMdiSubWindow* frame = frameOf(this);
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    // Outside an MDI area there is nothing to place, and the window keeps the size it has.
    if (!area) return;
    StoredAssistantPlacement stored;
    for (const PlacementKey& key : kPlacementKeys) {
        const QString name = QString::fromLatin1(key.name);
        // A setting that does not exist leaves its member empty, which is how
        // ComputeAssistantPlacement knows to use the default.
        if (settings::HasSetting(kSettings, name)) stored.*key.stored = settings::GetSetting(kSettings, name);
    }
    const TwipsPerPixel tpp = screenTwipsPerPixel();
    const QSize inner = area->viewport()->size();
    const AssistantPlacement p = ComputeAssistantPlacement(stored, toTwips(inner.width(), tpp.x), toTwips(inner.height(), tpp.y));
    // Geometry is set before maximizing, so the window has a normal size to return to.
    frame->setGeometry(toPixels(p.left, tpp.x), toPixels(p.top, tpp.y), std::max(1, toPixels(p.width, tpp.x)),
                       std::max(1, toPixels(p.height, tpp.y)));
    if (p.state == 2) frame->showMaximized();
}

void frmBrowser::storePlacement() {
    QMdiSubWindow* frame = frameOf(this);
    QWidget* w = frame ? static_cast<QWidget*>(frame) : this;
    const int state = w->isMinimized() ? 1 : w->isMaximized() ? 2 : 0;
    // A minimized frame has no useful geometry, so the four numbers saved earlier stay and only
    // the state is written.
    if (state != 1) {
        const TwipsPerPixel tpp = screenTwipsPerPixel();
        const QRect g = w->geometry();
        const long long values[] = {toTwips(g.x(), tpp.x), toTwips(g.y(), tpp.y), toTwips(g.width(), tpp.x),
                                    toTwips(g.height(), tpp.y)};
        for (int i = 0; i < 4; ++i)
            settings::SaveSetting(kSettings, QString::fromLatin1(kPlacementKeys[i].name), QString::number(values[i]));
    }
    settings::SaveSetting(kSettings, QStringLiteral("BrowserState"), QString::number(state));
}

void frmBrowser::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const TwipsPerPixel tpp = screenTwipsPerPixel();
    const int strip = toPixels(kCheckHeight, tpp.y);
    // In a window lower than the strip the browser keeps its last geometry, as its height would be
    // negative.
    if (height() >= strip) WebBrowser1->setGeometry(0, 0, width(), height() - strip);
    Check1->move(toPixels(120, tpp.x), height() - strip);
}

void frmBrowser::closeEvent(QCloseEvent* event) {
    // Done while the frame still exists, since position and state are read from it.
    storePlacement();
    event->accept();
}

void frmBrowser::Check1_Click() {
    // clicked arrives after the box has changed, so isChecked is already the new choice. The
    // notice appears only when it is switched off, and the choice is saved after the notice is
    // closed.
    if (!Check1->isChecked())
        ui::msgBox(QStringLiteral("При снятой галочке окно \"Ваш Помощник\" не будет отображаться при запуске программы. "
                                  "В случае необходимости Вы всегда сможете его открыть с помощью кнопки на панели "
                                  "инструментов \"Ваш Помощник\", либо через меню Справка - Ваш Помощник."),
                   ui::OkOnly | ui::Information);
    settings::SaveSetting(kUser, kIsOurHelp, Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void frmBrowser::BeforeNavigate(const QUrl& target) {
    const AssistantDecision decision = DecideAssistantNavigation(target, settings().HelpPagePath, homePageShown_);
    switch (decision.action) {
    case AssistantNavigation::Navigate:
        // A page that does not exist leaves the page shown as it is.
        if (QFileInfo::exists(target.toLocalFile())) WebBrowser1->setSource(target);
        break;
    case AssistantNavigation::RunCommand:
        RunAssistantCommand(decision.procedure);
        break;
    case AssistantNavigation::ShowLinkNotice:
        ui::msgBox(QStringLiteral("Вы нажали на ссылку. С помощью других ссылок можно открывать справочники программы и "
                                  "другие возможности. Спасибо за работу в программе \"") +
                       ui::appTitle() + QStringLiteral("\"."),
                   ui::OkOnly | ui::Information);
        break;
    case AssistantNavigation::OpenOutside:
        // With desktop opening disabled the click has no effect and no message appears.
        if (files::desktopOpeningEnabled()) QDesktopServices::openUrl(target);
        break;
    case AssistantNavigation::Cancel:
        break;
    }
}

void RegisterAssistantWindow() {
    // The factory ignores its number, as the window registers itself with the fixed key -1.
    RegisterWindowFactory(WindowKind::Assistant, [](int) { return new frmBrowser; });
}

}  // namespace shell
