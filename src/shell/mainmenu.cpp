#include "shell/mainmenu.h"

#include "shell/assistant_links.h"
#include "shell/childwindow.h"
#include "shell/enablecommands.h"
#include "shell/guard.h"
#include "shell/listcodes.h"
#include "shell/mainwindow.h"
#include "shell/options.h"
#include "shell/startupchecks.h"
#include "shell/runstate.h"
#include "shell/unavailable.h"
#include "shell/windows.h"
#include "platform/ui/icons.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <exception>
#include <limits>
#include <map>

namespace shell {

namespace {

// Created on first use, so it can be set at any moment of the start-up. It is empty until
// SetReportRunner fills it, and RunReport tests for that.
ReportRunner& reportRunner() {
    static ReportRunner runner;
    return runner;
}

// Procedures that are no menu item's "_Click" but run one.
struct NamedProcedure {
    const char16_t* procedure;
    const char* item;
};
const NamedProcedure kNamedProcedures[] = {
    {u"АрхивироватьБазу", "mnuToolsArh"},
    {u"СоздатьПисьмо", "mnuToolsMail"},
};

const QString kClick = QStringLiteral("_Click");

// Points into the table itself, so the result is good for as long as the table; null when no row
// has the name.
const MenuItemRow* findMenuItem(const QString& name) {
    for (const MenuItemRow& row : MainMenuItems())
        if (name == QLatin1String(row.name)) return &row;
    return nullptr;
}

// The special names are tried first; otherwise the ending is cut off, so "mnuToolsArh_Click" gives
// "mnuToolsArh". A name of neither sort gives an empty string.
QString itemOfProcedure(const QString& procedure) {
    for (const NamedProcedure& p : kNamedProcedures)
        if (procedure == QStringView(p.procedure)) return QString::fromLatin1(p.item);
    return procedure.endsWith(kClick) ? procedure.chopped(kClick.size()) : QString();
}

// Three outcomes: None becomes no argument at all, which a report can tell apart from an explicit
// false.
std::optional<bool> argumentOf(ReportArg arg) {
    if (arg == ReportArg::None) return std::nullopt;
    return arg == ReportArg::True;
}

// A 16-bit count that stays at its top once it has reached it.
void countReport() {
    int& counter = runState().ReportCounter;
    // At 32767 the counter stops, although the int could hold more.
    if (counter < std::numeric_limits<qint16>::max()) ++counter;
}

// Hands the key to the active child window as if its own tool bar had been clicked. Without a main
// window or an active child nothing happens.
void runOnActiveChild(const char* key) {
    frmMain* main = frmMain::instance();
    if (ChildWindow* child = main ? main->activeChild() : nullptr) child->Toolbar1_ButtonClick(QString::fromLatin1(key));
}

QString text(const char16_t* s) { return QString::fromUtf16(s); }

bool isSeparator(const char16_t* caption) { return text(caption) == QLatin1String("-"); }

// The pictures of the tool-bar buttons, by key: standard commands by their freedesktop names,
// the program's own commands by its own drawings.
struct ButtonIcon {
    const char* key;
    const char* icon;
};
// Keys are compared letter for letter, so a spelling such as "kyePlan" must stay the same here and
// in the button table. A key without an entry gets an empty icon name.
const ButtonIcon kButtonIcons[] = {
    {"keyUch", "trapevik-institution"},
    {"keyTip", "trapevik-eaters"},
    {"keyNew", "document-new"},
    {"Open", "document-open"},
    {"Save", "document-save-as"},
    {"Print", "document-print"},
    {"keyDiet", "trapevik-diet"},
    {"kyePlan", "trapevik-planmenu"},
    {"keyPl", "trapevik-analysis-norms"},
    {"keyPlAn", "trapevik-analysis-calories"},
    {"keyPlAnPov", "trapevik-analysis-repeat"},
    {"keyMenuDay", "trapevik-daymenu"},
    {"keyMT", "trapevik-menureq"},
    {"keyVedKontr", "trapevik-ration-control"},
    {"keyVed", "trapevik-chemistry"},
    {"SpravProducts", "trapevik-products"},
    {"keySod", "trapevik-vitamins"},
    {"keyNorm", "trapevik-norms"},
    {"keyBlu", "trapevik-card-new"},
    {"SpravCards", "trapevik-dishes"},
    {"keyBrakeraj", "trapevik-rejection-dishes"},
    {"keyBr", "trapevik-rejection-products"},
    {"keyVitamin", "trapevik-vitamin-journal"},
    {"keyStart", "trapevik-assistant"},
    {"keyHelp", "help-contents"},
    {"keyMailTP", "mail-send"},
    {"keySkl", "trapevik-stores"},
    {"keyPost", "trapevik-suppliers"},
    {"keySklad", "trapevik-balances"},
    {"keyZak", "trapevik-order"},
    {"keyPrih", "trapevik-receipt"},
    {"keyRasch", "trapevik-expense"},
    {"keySps", "trapevik-writeoff"},
    {"keyJur", "trapevik-goods-journal"},
    {"kyeObr", "trapevik-turnover"},
    {"kyeVedUch", "trapevik-stock-register"},
    {"keyNak", "trapevik-cumulative"},
};

// Every name other than "Toolbar11" means the standard tool bar.
QToolBar* barNamed(frmMain& main, const QString& bar) {
    return bar == QLatin1String("Toolbar11") ? main.Toolbar11() : main.tbToolBar();
}

// The state is a set of bits that combine: Checked with Disabled gives a ticked item that can't be
// chosen. Ticking it here doesn't run the command, because setChecked emits toggled and not
// triggered.
void applyDesignState(QAction* action, int state) {
    if (state & Checked) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    action->setVisible(!(state & Hidden));
    action->setEnabled(!(state & Disabled));
}

void buildMenuBar(frmMain& main) {
    // Filled while the rows are walked, so a submenu's row has to come before the rows that name
    // it as their menu; otherwise the lookup below would yield a null menu.
    std::map<QString, QMenu*> menus;
    for (const MenuItemRow& row : MainMenuItems()) {
        const QString name = QString::fromLatin1(row.name);
        QAction* action = main.menuItem(name);
        // A separator carries no text: some styles would draw its "-".
        if (isSeparator(row.caption)) action->setSeparator(true);
        else action->setText(text(row.caption));
        // Keeps the designed key as text, apart from the live shortcut, which SyncMenuShortcuts
        // sets and takes away.
        if (row.key) action->setProperty("designKey", QString::fromLatin1(row.key));
        if (row.action.kind == ActionKind::Submenu) {
            auto* menu = new QMenu(text(row.caption), &main);
            menu->setObjectName(name);
            action->setMenu(menu);
            menus[name] = menu;
        } else if (!action->isSeparator()) {
            // Qt flips the mark of a checkable action before it emits triggered. A ticked item
            // arrives here unticked, is ticked again, and the command then finds the state it had
            // before the click and inverts it once. The row is held by reference, so the table
            // must outlive the menu.
            QObject::connect(action, &QAction::triggered, action, [action, &row] {
                // The bar switches invert their own check mark, as when called by name.
                if (action->isCheckable()) action->setChecked(!action->isChecked());
                RunMenuAction(row.action);
            });
        }
        applyDesignState(action, row.state);
        // An empty menu name puts the item on the bar itself.
        if (*row.menu) menus[QString::fromLatin1(row.menu)]->addAction(action);
        else main.menuBar()->addAction(action);
    }
    // The window menu lists the open child windows under its three items.
    QMenu* windowMenu = menus[QStringLiteral("mnuWindow")];
    // The window entries are rebuilt at each opening, so titles, order and the active mark are
    // current without following every child window.
    QObject::connect(windowMenu, &QMenu::aboutToShow, windowMenu, [windowMenu, &main] {
        // A copy of the list, because deleting an action also removes it from the menu. The
        // property marks the entries added here, and the fixed items stay.
        const QList<QAction*> actions = windowMenu->actions();
        for (QAction* a : actions)
            if (a->property("windowEntry").toBool()) delete a;
        const QList<QMdiSubWindow*> frames = main.mdiArea()->subWindowList();
        // The separator carries the mark too, so it goes with the entries at the next opening.
        if (!frames.isEmpty()) windowMenu->addSeparator()->setProperty("windowEntry", true);
        for (QMdiSubWindow* frame : frames) {
            QAction* entry = windowMenu->addAction(frame->windowTitle());
            entry->setProperty("windowEntry", true);
            entry->setCheckable(true);
            entry->setChecked(frame == main.mdiArea()->activeSubWindow());
            // The frame is the context of the connection: once it is destroyed, its entry no
            // longer does anything.
            QObject::connect(entry, &QAction::triggered, frame, [frame, &main] { main.mdiArea()->setActiveSubWindow(frame); });
        }
    });
}

void addButtonMenu(QToolBar* bar, QAction* button, const ToolButtonRow& row) {
    // The bar makes the button's widget when the action is added to it, so this must run after
    // addAction.
    auto* face = qobject_cast<QToolButton*>(bar->widgetForAction(button));
    if (!face) return;
    auto* menu = new QMenu(face);
    menu->setObjectName(QString::fromLatin1(row.key));
    const QString barName = QString::fromLatin1(row.bar);
    for (const ButtonMenuRow& entry : ButtonMenuEntries()) {
        // Bar and button must both match, since the entries of all buttons lie in one table.
        if (barName != QLatin1String(entry.bar) || qstrcmp(entry.button, row.key) != 0) continue;
        const QString key = QString::fromLatin1(entry.key);
        QAction* a = isSeparator(entry.text) ? menu->addSeparator() : menu->addAction(text(entry.text));
        a->setObjectName(key);
        QObject::connect(a, &QAction::triggered, a, [barName, key] { ButtonMenuClick(barName, key); });
    }
    face->setMenu(menu);
    // A click on the face still runs the button's own command; only the arrow opens the menu.
    face->setPopupMode(QToolButton::MenuButtonPopup);
}

void buildToolBars(frmMain& main) {
    for (const ToolButtonRow& row : ToolBarButtons()) {
        QToolBar* bar = barNamed(main, QString::fromLatin1(row.bar));
        // Handled before the key is read, as a separator needs neither an action nor a command.
        if (row.style == ButtonStyle::Separator) {
            bar->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(row.key);
        QAction* button = main.toolButton(bar, key);
        button->setText(text(row.tip));
        button->setToolTip(text(row.tip));
        button->setIcon(ui::commandIcon(QString::fromLatin1(ToolButtonIconName(key))));
        bar->addAction(button);
        const QString barName = QString::fromLatin1(row.bar);
        QObject::connect(button, &QAction::triggered, button, [barName, key] { ToolBarButtonClick(barName, key); });
        if (row.style == ButtonStyle::DropDown) addButtonMenu(bar, button, row);
        applyDesignState(button, row.state);
    }
}

// Whether an item and every menu above it are shown and enabled.
bool reachable(frmMain& main, const MenuItemRow& row) {
    QAction* action = main.menuItem(QString::fromLatin1(row.name));
    if (!action->isVisible() || !action->isEnabled()) return false;
    // An item on the bar ends the climb. Below it, one hidden or disabled menu is enough to make
    // everything under it unreachable, and so is a menu name without a row.
    if (!*row.menu) return true;
    const MenuItemRow* parent = findMenuItem(QString::fromLatin1(row.menu));
    return parent && reachable(main, *parent);
}

// Offers the assistant only those procedures that lead to a menu item; links to others are left
// unregistered here.
void registerAssistantCommands() {
    for (const AssistantLink& link : AssistantLinks()) {
        const QString procedure = QString::fromLatin1(link.procedure);
        if (findMenuItem(itemOfProcedure(procedure))) SetAssistantCommand(procedure, [procedure] { RunMainCommand(procedure); });
    }
}

// The main window is looked up when a hook is called, not when it is installed, so a call while
// there is no main window does nothing.
void installHooksOfOtherWindows() {
    optionsHooks().enableNormCommands = [](bool on) {
        if (frmMain* main = frmMain::instance()) main->enableNormCommands(on);
    };
    optionsHooks().switchWarehouse = [](bool on) {
        if (frmMain* main = frmMain::instance()) main->ВключениеВыключениеСклада(on);
    };
    SetStartupHook(StartupHook::DisableMainCommands, [] {
        if (frmMain* main = frmMain::instance()) EnableMainCommands(*main, false);
    });
}

// A placeholder window of a list code stands in for a window that comes with a later version.
void openListCode(int code) {
    ShowListWindow(code, false);
}

}  // namespace

void SetReportRunner(ReportRunner runner) { reportRunner() = std::move(runner); }

void RunReport(Report report, std::optional<bool> argument) {
    if (reportRunner()) reportRunner()(report, argument);
    else ShowNotAvailable();
}

// The behaviour until other code puts its own functions in: some commands open a list window by
// its code, the others tell the user that they are not available. The card hook ignores the number
// it is given.
MainCommandHooks defaultMainCommandHooks() {
    MainCommandHooks hooks;
    hooks.institutionCard = [](long long) { ShowListWindow(ListCodeOrganisation, false); };
    hooks.haccpDocuments = ShowNotAvailable;
    hooks.autoOrderParameters = ShowNotAvailable;
    hooks.accountingExport = ShowNotAvailable;
    hooks.prepareMenuNormsAnalysis = [] { openListCode(51); };
    hooks.prepareMenuRepeatAnalysis = [] { openListCode(61); };
    hooks.prepareCalorieAnalysis = [] { openListCode(60); };
    hooks.plannedDays = [] { openListCode(ListCodeDays); };
    return hooks;
}

MainCommandHooks& mainCommandHooks() {
    // Built once, at the first call. Callers get the object itself, so a replaced hook holds for
    // the rest of the run.
    static MainCommandHooks hooks = defaultMainCommandHooks();
    return hooks;
}

const char* ToolButtonIconName(const QString& key) {
    for (const ButtonIcon& b : kButtonIcons)
        if (key == QLatin1String(b.key)) return b.icon;
    return "";
}

// The whole choice runs inside RunGuarded, including commands reached through a further name.
void RunMenuAction(const MenuAction& action) {
    RunGuarded([&] {
        switch (action.kind) {
        case ActionKind::None:
        case ActionKind::Submenu: return;
        case ActionKind::List: openListCode(action.listCode); return;
        case ActionKind::Report:
            // Counted before the report runs, so the count also grows when no runner is set.
            if (action.countsReport) countReport();
            RunReport(action.report, argumentOf(action.argument));
            return;
        case ActionKind::Child: runOnActiveChild(action.name); return;
        // Leads to another row and back into this function. A chain of names must end at a row of
        // another kind, or it would never return.
        case ActionKind::Proc: RunMainCommand(QString::fromLatin1(action.name)); return;
        case ActionKind::Run: action.run(); return;
        }
    });
}

// True means that an item was found, not that it did something: a row of kind None also gives
// true. The item's visible and enabled states aren't consulted here.
bool RunMainCommand(const QString& procedure) {
    const MenuItemRow* row = findMenuItem(itemOfProcedure(procedure));
    if (!row || row->action.kind == ActionKind::Submenu) return false;
    RunMenuAction(row->action);
    return true;
}

void ToolBarButtonClick(const QString& bar, const QString& key) {
    // Rows without a key are passed over, so an empty key can't hit one of them. The first match
    // runs and ends the search.
    for (const ToolButtonRow& row : ToolBarButtons())
        if (row.key && bar == QLatin1String(row.bar) && key == QLatin1String(row.key)) return RunMenuAction(row.action);
}

void ButtonMenuClick(const QString& bar, const QString& key) {
    for (const ButtonMenuRow& row : ButtonMenuEntries())
        if (bar == QLatin1String(row.bar) && key == QLatin1String(row.key)) return RunMenuAction(row.action);
}

// Gives each item its designed key while it is reachable and an empty one otherwise. If a menu is
// disabled, the items under it lose their keys, and they get them back when it is enabled again.
void SyncMenuShortcuts(frmMain& main) {
    for (const MenuItemRow& row : MainMenuItems()) {
        if (!row.key) continue;
        QAction* action = main.menuItem(QString::fromLatin1(row.name));
        const QKeySequence wanted = reachable(main, row) ? QKeySequence(QString::fromLatin1(row.key)) : QKeySequence();
        // Setting a shortcut emits changed, which calls this function again. Writing only real
        // differences lets those nested calls come to an end.
        if (action->shortcut() != wanted) action->setShortcut(wanted);
    }
}

void InstallMainMenus(frmMain& main) {
    buildMenuBar(main);
    buildToolBars(main);
    // Any change of an item or a menu above it may revive or end a shortcut.
    for (const MenuItemRow& row : MainMenuItems()) {
        QAction* action = main.menuItem(QString::fromLatin1(row.name));
        // Connected after building, so that the many changes made while building don't start a
        // pass over half-built menus; the call after the loop sets the first shortcuts.
        QObject::connect(action, &QAction::changed, &main, [&main] { SyncMenuShortcuts(main); });
        QObject::connect(action, &QAction::visibleChanged, &main, [&main] { SyncMenuShortcuts(main); });
        QObject::connect(action, &QAction::enabledChanged, &main, [&main] { SyncMenuShortcuts(main); });
    }
    SyncMenuShortcuts(main);
    registerAssistantCommands();
    installHooksOfOtherWindows();
}

}  // namespace shell
