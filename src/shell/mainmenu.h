#pragma once
// The command vocabulary of the main window: its eleven menus, its two tool bars with their
// button menus, and the commands behind them, all held as tables. A command is found by its
// procedure name ("mnuCards1_Click"), a tool-bar button by its key, a button-menu entry by its
// key; keys compare exactly, letter case and odd spellings included.

#include <QString>

#include <functional>
#include <optional>
#include <span>

class QAction;
class QToolBar;

namespace shell {

class frmMain;

// The reports and registers that menu items and buttons start.
enum class Report {
    RejectionFinished,   // rejection journal of finished dishes
    RejectionProducts,   // rejection journal of food products
    ChemistryNetto,
    ChemistryBrutto,
    ChildDays,
    CostDeviation,       // actual cost of a child-day against the plan
    RationControl,       // argument: true brutto, false netto
    Cumulative,          // argument: true expense, false receipt
    CumulativeRunning,   // with running total; argument as Cumulative
    ReceiptOkud,         // receipt cumulative statement, ОКУД 0504037
    ExpenseOkud,         // expense cumulative statement, ОКУД 0504038
    Turnover,
    TurnoverOkud,        // ОКУД 0504035
    TurnoverBySupplier,
    SupplierCard,
    GoodsJournal,        // journal of goods movement
    MaterialBook,        // book of material values
    StockRegister,
    BalancesAtDate,
    TransferNote,
    Comparison,
    Inventory,
};

// Starts a report; the argument is given where the report takes one. Until a report is built
// the runner says that it is not available in this version; tests put a recorder in its place.
using ReportRunner = std::function<void(Report, std::optional<bool>)>;
void SetReportRunner(ReportRunner runner);  // an empty runner goes back to the default
void RunReport(Report report, std::optional<bool> argument);

// The commands of other windows that the menu starts. Each has a default that stands in until
// its owner installs the real one.
struct MainCommandHooks {
    std::function<void(long long institutionId)> institutionCard;  // the record editor, modal, list code 34
    std::function<void()> haccpDocuments;           // frmHASSP, modal
    std::function<void()> autoOrderParameters;      // frmAvtPrich, modal
    std::function<void()> prepareMenuNormsAnalysis;
    std::function<void()> prepareMenuRepeatAnalysis;
    std::function<void()> prepareCalorieAnalysis;
    std::function<void()> plannedDays;              // mnuDays_Click
    std::function<void()> find;                     // "Найти..."
    std::function<void()> findNext;                 // "Найти далее..."
    std::function<void()> startupPassword;          // the password dialog in its set mode
    std::function<void()> accountingExport;         // Frm1c, modal
};
MainCommandHooks& mainCommandHooks();
MainCommandHooks defaultMainCommandHooks();

// --- the tables ---

enum ItemState : int { Shown = 0, Hidden = 1, Disabled = 2, Checked = 4 };

enum class ActionKind {
    None,     // choosing it does nothing
    Submenu,  // opens a submenu
    List,     // stores the list code and opens its window
    Report,   // starts a report, with an argument where it takes one
    Child,    // the active child's tool-bar command of a key
    Proc,     // runs another command by its procedure name
    Run,      // a command of its own
};

enum class ReportArg { None, True, False };

struct MenuAction {
    ActionKind kind = ActionKind::None;
    int listCode = 0;
    shell::Report report = shell::Report::Inventory;
    ReportArg argument = ReportArg::None;
    bool countsReport = false;  // adds 1 to the run's ReportCounter before the report
    const char* name = nullptr; // Child: the key; Proc: the procedure name
    void (*run)() = nullptr;    // Run
};

struct MenuItemRow {
    const char* menu;          // control name of the menu it belongs to; "" for the menu bar
    const char* name;          // control name
    const char16_t* caption;   // "-" makes a separator
    const char* key;           // shortcut, nullptr for none
    int state;                 // ItemState flags of the design
    MenuAction action;
};

enum class ButtonStyle { Normal, Separator, DropDown };

struct ToolButtonRow {
    const char* bar;           // "tbToolBar" or "Toolbar11"
    const char* key;           // nullptr for a separator
    const char16_t* tip;
    int state;
    ButtonStyle style;
    MenuAction action;         // of the button, or of the face of a drop-down button
};

struct ButtonMenuRow {
    const char* bar;
    const char* button;
    const char16_t* text;      // "-" makes a separator line
    const char* key;
    MenuAction action;
};

std::span<const MenuItemRow> MainMenuItems();
std::span<const ToolButtonRow> ToolBarButtons();
std::span<const ButtonMenuRow> ButtonMenuEntries();

// The icon name of a main tool-bar button's key ("" for a key without one).
const char* ToolButtonIconName(const QString& key);

// --- dispatch ---

// Runs the action of a table row; errors of the command are ignored.
void RunMenuAction(const MenuAction& action);
// Runs the command of a procedure name: a menu item's "<name>_Click", or one of the named
// procedures (АрхивироватьБазу, СоздатьПисьмо). False when no command has that name.
bool RunMainCommand(const QString& procedure);
// A click on a button (the face of a drop-down button) of a bar; a key without a row does nothing.
void ToolBarButtonClick(const QString& bar, const QString& key);
// A click on a button-menu entry of a bar.
void ButtonMenuClick(const QString& bar, const QString& key);

// Builds the menu bar and the buttons of both tool bars of the main window from the tables, and
// registers the assistant's link commands. The main window calls it once, before its start-up.
void InstallMainMenus(frmMain& main);

// Keeps each shortcut alive only while its item and every menu above it are shown and enabled.
void SyncMenuShortcuts(frmMain& main);

// The small commands of the menu.
void mnuUchr_Click();           // the institution card
void mnuNovCard_Click();        // a new technological card
void mnuToolsLock_Click();      // set the start-up password
void mnuFileOpenR_Click();      // show the database file in the file manager
void mnuTeamViewer_Click();     // the remote-support tool
void SiblingProgramMessage();   // the journals kept by the sibling program
void mnuFileClose_Click();
void mnuFileExit_Click();
void mnuFilePrint_Click();
void mnuViewRefresh_Click();
void mnuEditCut_Click();
void mnuEditCopy_Click();
void mnuEditPaste_Click();

// The sibling-program message and the path of the remote-support tool.
QString SiblingProgramText();
QString RemoteSupportToolPath();

// Where "show the database file" and the remote-support tool start programs; tests put a
// recorder in its place. Returns whether the program started.
using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
void SetProgramStarter(ProgramStarter starter);  // empty: QProcess::startDetached
bool StartProgram(const QString& program, const QStringList& arguments);

}  // namespace shell
