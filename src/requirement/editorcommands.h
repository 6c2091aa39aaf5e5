#pragma once
// The window-free rules of the menu-requirement editor: its caption, the extra column width of its
// layout, the total of the working copy by the day menu's price mode, the total's text, the
// closing's decision table, and the seams through which it posts, prints and prints the day menu.

#include "platform/dao/dao.h"
#include "requirement/printcommon.h"

#include <QString>

#include <functional>

namespace requirement {

// Store accounting is on: the settings row's vestskl is -1.
bool WarehouseAccounting(dao::Database& db);

// "Меню-требование № 12 от 05.09.2023 (3)": the day menu's number and date and the copy's build
// counter; without the day menu only the counter.
QString EditorCaption(dao::Database& db, long long dayMenuId, long long copyId);

// The width added to the grid columns for a window of that width in twips: 0 below 15000, else
// 400 and one more for every 39 twips beyond 15000.
int GridExtraWidth(double windowWidth);

// The total of the working copy by the day menu's price mode: the last delivery, the planned
// prices of the products of each line, or the planned price of each dish at its lines' output.
// Each day-menu entry of a dish counts once per type of eaters, for the type's largest number of
// eaters in the day menu. A mode that names no method gives 0. Throws calc::CalcError (or
// dao::DaoError) when a cost cannot be worked out.
double RequirementTotal(dao::Database& db, long long dayMenuId, long long copyId, long long storeId, int roundDigits);

// The total as the sum box shows it: rounded (halves to even), no grouping, no trailing zeros.
QString TotalText(double total, int roundDigits);
// The number a sum box holds, read with a comma or a point; 0 when it holds none.
double ReadSumText(const QString& text);

// What the closing of an editor does with an answer.
enum class CloseAction {
    Nothing,
    Post,            // post the expense; the journal when posted
    SaveKeepMenu,    // store not approved, the day menu's status untouched
    SaveNotApproved, // store not approved, the day menu following
    SaveApproved,    // store approved, the day menu following
};

struct ClosingStep {
    QString question;  // empty: nothing is asked
    int buttons = 0;
    CloseAction yes = CloseAction::Nothing, no = CloseAction::Nothing, cancel = CloseAction::Nothing;
};

// The question the closing asks and what each answer does, by store accounting, the change mark,
// whether "Сохранить и закрыть" is closing the window and whether the stored requirement is approved.
ClosingStep ClosingDecision(bool vestSkl, bool changed, bool closingBySave, bool approved);

inline const QString kPostQuestion = QStringLiteral("Выполнить расход?");
inline const QString kApproveQuestion = QStringLiteral("Утвердить меню-требование?");
inline const QString kRecreateQuestion = QStringLiteral("Создать заново меню-требование по меню на день?");
inline const QString kMenuCostQuestion = QStringLiteral("Печатать меню со стоимостью блюд?");

// --- what the editor reaches through seams, installed by the subsystems that own them ---

// A posting of the working copy's expense over the store batches. It asks about short products
// and returns false when the user declines; otherwise it stores the requirement (setting
// requirementId), opens the expense document and returns true.
struct PostRequest {
    long long dayMenuId = 0;
    long long copyId = 0;
    long long requirementId = 0;
    double cost = 0;
    long long storeId = 0;
    long long expenseToExclude = -1;
};
using RequirementPoster = std::function<bool(dao::Database&, PostRequest&)>;
// Replaces the posting (tests); an empty one goes back to postRequirement with the expense shown
// in the document editor.
void SetRequirementPoster(RequirementPoster poster);
bool PostRequirement(dao::Database& db, PostRequest& request);

// The printouts of a stored menu-requirement the print menu reaches.
enum class RequirementPrintout { Products, Form299, Okud, Cook };
using RequirementPrinter = std::function<void(dao::Database&, const RequirementPrintContext&)>;
// Replaces a printer; an empty one goes back to this folder's own printout of that entry, or
// leaves the entry not available when the folder has none.
void SetRequirementPrinter(RequirementPrintout which, RequirementPrinter printer);
// Kind 1 is the cook's copy; kind 0 follows the printout chosen in the options (INF.schab): 1 form
// 299, 2 the OKUD form, anything else the products form.
RequirementPrintout PrintoutFor(int kind, int schab);
// Prints the kind for the window's context; an entry not installed shows the not-available message.
void PrintRequirement(dao::Database& db, int kind, const RequirementPrintContext& context);

// The day menu's printout, with or without the dishes' costs.
struct DayMenuPrintRequest {
    long long dayMenuId = 0;
    long long copyId = 0;
    bool withCost = true;
    bool withoutCosting = false;
};
using DayMenuPrinter = std::function<void(dao::Database&, const DayMenuPrintRequest&)>;
void SetDayMenuPrinter(DayMenuPrinter printer);
void PrintDayMenu(dao::Database& db, const DayMenuPrintRequest& request);

}  // namespace requirement
