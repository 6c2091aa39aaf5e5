#pragma once
// The work that other parts of the program do for the list window. Each service does nothing until
// its owner installs it, so a window opens with its columns and tool bar, and with no rows until
// its rows are provided.

#include "shell/listcodes.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <vector>

namespace listwindow {

using shell::isOneOf;

class frmSprav;

// One row of a master list: the texts of its data columns 1..n.
using ListRowTexts = QStringList;
using WindowAction = std::function<void(frmSprav&)>;

struct ListWindowServices {
    // The rows of the master list under the window's filter and period.
    std::function<std::vector<ListRowTexts>(frmSprav&)> masterRows;
    WindowAction FillDetailList;
    WindowAction FillPlanMenuDayView;
    WindowAction AnalysePlanMenu;
    WindowAction LockPlanMenuEditing;
    WindowAction GoToRecipeItem;
    WindowAction showRowLine;  // the master row's line in the status bar
    WindowAction bPrint_Click;
    std::function<void(frmSprav&, const QString& key)> Toolbar1_ButtonMenuClick;
    // Asks a menu type without planned days for their number and makes them; true when it had
    // none (an add of a day then only reloads the list).
    std::function<bool(long long menuTypeId)> CreatePlanDays;
    // Posts the expenses again from the date on, after a stock batch changed.
    std::function<void(const QDate& from)> RepostExpenses;
    // Close the shared instance of the record editor (frmSD1) and of the document editor
    // (frmPFSch) when it is open.
    std::function<void()> closeSharedRecordEditor;
    std::function<void()> closeSharedDocumentEditor;
    // The menu-requirement of a day menu in its editor: requirementId 0 for a new one (or one the
    // day menu has, as the user chooses), else that stored one; false when nothing was opened.
    std::function<bool(long long dayMenuId, long long requirementId)> RequirementFromDayMenu;
    // The clock of the window: the default period and the activation's time guard.
    std::function<QDateTime()> now;
};

ListWindowServices& Services();

// Runs a service when it is installed.
void run(const WindowAction& action, frmSprav& window);

// The command of a tool-bar key, run by the window's tool-bar handler.
using ToolbarCommand = WindowAction;
void RegisterToolbarCommand(const QString& key, ToolbarCommand command);
const ToolbarCommand* FindToolbarCommand(const QString& key);

// Makes the shell open frmSprav for every list code served by the list window.
void RegisterListWindow();

}  // namespace listwindow
