/*
 * Carries out the toolbar commands of a list window. ToolbarDispatch notes the master row where
 * detail rows are edited, then prefers a registered command and falls back to the table kCommands.
 * The handlers there check what a command needs, such as a chosen filter entry or a list with
 * rows, and pass the work to Commands(). That is one shared object, replaceable through
 * SetListCommands; its default members call the functions of this namespace or show that the
 * command is not available.
 */
#include "listwindow/dispatch.h"

#include "calc/recalc.h"
#include "calc/vitaminjournal.h"
#include "database/access.h"
#include "database/menutype.h"
#include "listwindow/copycommands.h"
#include "listwindow/deleteall.h"
#include "listwindow/deleterows.h"
#include "listwindow/derived.h"
#include "listwindow/events.h"
#include "listwindow/filter.h"
#include "listwindow/frmimport.h"
#include "listwindow/frmsprav.h"
#include "listwindow/moverow.h"
#include "listwindow/recipefind.h"
#include "listwindow/recordcommands.h"
#include "listwindow/services.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "shell/combo.h"
#include "shell/listcodes.h"
#include "shell/unavailable.h"
#include "shell/startupsettings.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTreeWidget>

namespace listwindow {


namespace {

// Kept inside a function so that the pointer is constructed on first use, even when commands are
// installed during static initialization. It is null until then, and Commands() tests for that.
std::unique_ptr<ListCommands>& installed() {
    static std::unique_ptr<ListCommands> commands;
    return commands;
}

// The kinds whose record commands act on the rows of the detail list.
bool actsOnDetail(int kind) { return isOneOf(kind, {shell::ListCodeRecipes, shell::ListCodeOutputs, shell::ListCodeVitaminQuantity, shell::ListCodeReplace, shell::ListCodeStorage}); }

// The list the record commands of a window act on: its detail list where the rows edited are
// detail rows, else its master list.
QTreeWidget* commandList(frmSprav& w) { return actsOnDetail(w.ListKind()) ? w.Спр2 : w.Спр; }

// The id of the chosen filter entry; without one the command says so and stops, so that it never
// acts on the entry of an earlier command.
std::optional<long long> chosenEntry(const frmSprav& w) {
    long long id = 0;
    if (w.filterId(&id)) return id;
    // The message comes from here, so callers just return when they get nothing and must not show
    // one of their own.
    ui::msgBox(NoFilterEntryText(w.ListKind()), ui::OkOnly | ui::Exclamation);
    return std::nullopt;
}

// A typed filter text that equals an entry exactly chooses that entry.
void chooseTypedEntry(frmSprav& w) {
    // An entry already chosen is left alone. A text differing even in case matches nothing and
    // leaves the box without a choice.
    if (w.Cm1->currentIndex() >= 0) return;
    const int exact = w.Cm1->findText(w.Cm1->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (exact >= 0) w.Cm1->setCurrentIndex(exact);
}

// Use the returned id just when *found is true; the callers here test it first.
long long selectedMasterKey(const frmSprav& w, bool* found) {
    long long id = 0;
    *found = MasterRowKey(w, w.Спр->currentItem(), &id);
    return id;
}

// Both the calorie analysis and the plan menu printout pass this value to MenuTypeGroupsByMeal to
// learn how the menu type is organised.
QVariant menuTypeStatus(long long menuType) {
    return database::GetFieldValue(QStringLiteral("select status from type_menu where id = ?1"), QStringLiteral("status"),
                                   {menuType});
}

// --- the commands of the table ---

void composition(frmSprav& w) {
    if (!database::Db) return;
    // For vitamins the calculation covers the whole list, so no row is needed and none is sought
    // again afterwards.
    if (w.ListKind() == shell::ListCodeVitamins) {
        if (calc::ВключитьВитаминыВсе(*database::Db)) w.ref();
        return;
    }
    bool found = false;
    // Taken before ref(), because row objects may not survive a refresh; the loop below finds the
    // row again by its key.
    const long long id = selectedMasterKey(w, &found);
    if (found) HandOverToEditor({.SavedRowId = id});
    if (calc::sper(*database::Db, w.ListKind(), found ? id : 0)) w.ref();
    if (!found) return;
    for (int i = 0; i < w.Спр->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = w.Спр->topLevelItem(i);
        long long key = 0;
        if (!MasterRowKey(w, row, &key) || key != id) continue;
        // In single selection mode the restored row becomes the sole selected one. Extended mode
        // is put back at once so that several rows can be selected again.
        w.Спр->setSelectionMode(QAbstractItemView::SingleSelection);
        w.Спр->setCurrentItem(row);
        w.Спр->setSelectionMode(QAbstractItemView::ExtendedSelection);
        if (w.ListKind() == shell::ListCodeRecipes) w.refillDetail();
        return;
    }
}

void goToItem(frmSprav& w) {
    run(Services().GoToRecipeItem, w);
    // The button may be missing from this window's toolbar, hence the test for null.
    if (QAction* find = w.toolButton(QStringLiteral("keyFind"))) find->setEnabled(false);
}

void categoryCost(frmSprav& w) {
    // Just these two kinds have a dish category as their filter entry; for others the id would
    // mean something else, so the command does nothing.
    if (!isOneOf(w.ListKind(), {shell::ListCodeDishes, shell::ListCodeTechCards})) return;
    const std::optional<long long> category = chosenEntry(w);
    // Without a database there is nothing to count; a list window is never open without one.
    if (!category || !database::Db) return;
    calc::RecalcCategoryCost(*database::Db, *category, shell::settings().RoundDigits);
    w.ref();
}

void copyFromOther(frmSprav& w) {
    switch (w.ListKind()) {
    case shell::ListCodeSezon: {
        // Must run before chosenEntry, so that a product name typed in full counts as a choice.
        chooseTypedEntry(w);
        if (const std::optional<long long> product = chosenEntry(w)) Commands().CopySeasonLosses(w, *product);
        return;
    }
    case shell::ListCodeNorms:
        if (const std::optional<long long> eaters = chosenEntry(w)) Commands().CopyNorms(w, *eaters);
        return;
    case shell::ListCodeOutputs:
        Commands().CopyOutputs(w);
        // Outputs are refreshed here once copied; the other branches leave any refresh to the
        // command they call.
        w.ref();
        return;
    case shell::ListCodeReplace: Commands().CopyReplacements(w); return;
    // Every kind not named above copies a recipe, so a new kind with its own way of copying needs
    // a case here.
    default: Commands().CopyRecipe(w);
    }
}

bool usesNorms() {
    const QVariant v = database::GetFieldValue(QStringLiteral("select norms from INF"), QStringLiteral("norms"));
    // Null, empty text, 0 and text that is no number all count as off.
    return !v.isNull() && v.toString() != QString() && v.toInt() != 0;
}

// Shared by the three analyses: the member pointer names the one to call on Commands(), so the
// filter check and the status text are written once. The status is set after the check, so a
// command stopped for want of an entry leaves it unchanged.
void startAnalysis(frmSprav& w, void (ListCommands::*analysis)(long long)) {
    const std::optional<long long> menuType = chosenEntry(w);
    if (!menuType) return;
    ui::setStatusText(QString::fromUtf8(kAnalysingText));
    (Commands().*analysis)(*menuType);
}

void normsAnalysis(frmSprav& w) {
    // Asked before the filter entry, so with norms off the user is not first told to choose a menu
    // type.
    if (!usesNorms()) {
        ui::msgBox(QString::fromUtf8(kNormsOffText), ui::OkOnly | ui::Exclamation);
        return;
    }
    startAnalysis(w, &ListCommands::PrepareMenuNormsAnalysis);
}

void calorieAnalysis(frmSprav& w) {
    const std::optional<long long> menuType = chosenEntry(w);
    // startAnalysis asks for the entry again; leaving here keeps the message about a missing entry
    // from showing twice.
    if (!menuType) return;
    if (!database::MenuTypeGroupsByMeal(menuTypeStatus(*menuType))) {
        ui::msgBox(QString::fromUtf8(kCaloriesByMealsText), ui::OkOnly | ui::Information);
        return;
    }
    startAnalysis(w, &ListCommands::PrepareCalorieAnalysis);
}

void deleteRows(frmSprav& w) {
    // In these two menus either list may be the target. The master list is taken just when it has
    // the focus; with the focus anywhere else, even outside both lists, the detail list is used.
    if (isOneOf(w.ListKind(), {shell::ListCodePlanMenu, shell::ListCodeDayMenu})) Commands().DeleteRows(w, w.focusWidget() == w.Спр ? w.Спр : w.Спр2);
    else Commands().DeleteRows(w, commandList(w));
}

void importRows(frmSprav& w) {
    if (w.ListKind() == shell::ListCodeDishes) {
        Commands().ImportTechCards(w);
    } else {
        // Stays 0 for kinds other than storage, where no warehouse applies. For storage a
        // warehouse must be chosen, and without one nothing is imported or refreshed.
        long long warehouse = 0;
        if (w.ListKind() == shell::ListCodeStorage) {
            const std::optional<long long> chosen = chosenEntry(w);
            if (!chosen) return;
            warehouse = *chosen;
        }
        Commands().ImportRows(w, warehouse);
    }
    // Runs after either import, whatever its outcome, since neither call reports one.
    w.Form_Activate();
    w.ref();
}

// The list is empty: says so. Returns whether printing goes on.
bool listHasRows(const frmSprav& w) {
    // A negative id stands for an empty list. An id of 0 passes here, and printDocument rejects it
    // separately. Both callers run SetIds first, so that the test sees the current row.
    if (w.SelectedRecordId >= 0) return true;
    ui::msgBox(QString::fromUtf8(kEmptyListText), ui::OkOnly | ui::Exclamation);
    return false;
}

void printList(frmSprav& w) {
    SetIds(w);
    if (!listHasRows(w)) return;
    const int kind = w.ListKind();
    if (kind == shell::ListCodeVitaminReport) {
        if (ui::msgBox(QString::fromUtf8(kPrintJournalText), ui::YesNo | ui::Question) == ui::Yes) Commands().PrintVitaminJournal(w);
        return;
    }
    // These kinds are about their detail rows, so a master row alone is not enough to print.
    if (isOneOf(kind, {shell::ListCodeVitaminQuantity, shell::ListCodeReplace}) && w.Спр2->topLevelItemCount() == 0) {
        ui::msgBox(QString::fromUtf8(kNoDataText), ui::OkOnly | ui::Exclamation);
        return;
    }
    w.bPrint_Click();
}

void printDocument(frmSprav& w) {
    SetIds(w);
    // An empty list brings a message from listHasRows; an id of 0 ends the command without one.
    if (!listHasRows(w) || w.SelectedRecordId == 0) return;
    if (w.ListKind() == shell::ListCodePlanMenu) PrintPlanMenu(w);
    else if (w.ListKind() == shell::ListCodeDishes) Commands().БлюдаСанПин(w);
    else w.bPrint_Click();
}

void vitaminJournal(frmSprav& w) {
    // The list is refreshed just when the fill reports true. DTPicker2 gives the first date
    // argument and DTPicker3 the second.
    if (database::Db && calc::FillVitaminJournal(*database::Db, w.DTPicker2->date(), w.DTPicker3->date())) w.ref();
}

using Command = void (*)(frmSprav&);

// The command is a plain function pointer, so the lambdas in the table must not capture anything.
struct CommandRow {
    const char* key;
    Command command;
};

// Keys are compared whole and with case, so "PrintV" and "PrintV1" do not clash. Some entries test
// the kind themselves and do nothing for others: "keyExp", for one, acts on dishes alone. The last
// argument of MoveRow is 0 for up and 1 for down.
const CommandRow kCommands[] = {
    {"keyper", composition},
    {"keyFind", goToItem},
    {"keyAdd", [](frmSprav& w) { Commands().AddRecord(w); }},
    {"keyEdit", [](frmSprav& w) { Commands().EditRecord(w, commandList(w)); }},
    {"keyStoimBl", categoryCost},
    {"keyVich", [](frmSprav& w) { Commands().Выходы(w); }},
    {"keyCopy", [](frmSprav& w) { Commands().CopyRecord(w, commandList(w)); }},
    {"keyCopy1", copyFromOther},
    {"keyAn", normsAnalysis},
    {"keyAnPr", calorieAnalysis},
    {"keyAnPrPov", [](frmSprav& w) { startAnalysis(w, &ListCommands::PrepareMenuRepeatAnalysis); }},
    {"keyDel", deleteRows},
    {"keyImp", importRows},
    {"keyExp", [](frmSprav& w) { if (w.ListKind() == shell::ListCodeDishes) Commands().ЭкспортXML(w); }},
    {"keyDelAll",
     [](frmSprav& w) { w.ListKind() == shell::ListCodeNorms ? Commands().DeleteAllNorms(w) : Commands().DeleteWholePlanMenu(w); }},
    {"PrintV1", printList},
    {"PrintV", printDocument},
    {"keyUp", [](frmSprav& w) { Commands().MoveRow(w, 0); }},
    {"keyDown", [](frmSprav& w) { Commands().MoveRow(w, 1); }},
    {"keyVvesti", [](frmSprav& w) { if (isOneOf(w.ListKind(), {shell::ListCodeDayMenu, shell::ListCodeOrders})) Commands().CreateOnBasis(w); }},
    {"keyAvtoJ1", vitaminJournal},
    {"keyPeresch", [](frmSprav& w) { if (w.ListKind() == shell::ListCodeMenuReqJournal) CheckRequirementsFound(w); }},
};

// Every command starts the same way: the master row of detail rows noted.
void prepareCommand(frmSprav& w) {
    // Other kinds edit master rows directly and have nothing to note. With no master row selected,
    // nothing is handed over.
    if (actsOnDetail(w.ListKind())) {
        bool found = false;
        const long long id = selectedMasterKey(w, &found);
        if (found) HandOverToEditor({.SavedRowId = id});
    }
}

}  // namespace

// --- placeholders ---

void ListCommands::CreateOnBasis(frmSprav& w) { CreateOnBasisCommand(w); }
void ListCommands::UpdateRecipeRowButtons(frmSprav& w) { SetRecipeRowButtons(w); }
void ListCommands::ImportRows(frmSprav& w, long long storageId) { ShowImportDialog(w, storageId); }
// The namespace must be spelled out here and in the members below: inside the member the bare name
// would find the member itself and hide the free function.
void ListCommands::DeleteRows(frmSprav& w, QTreeWidget* list) { listwindow::DeleteRows(w, list); }
void ListCommands::DeleteAllNorms(frmSprav& w) { listwindow::DeleteAllNorms(w); }
void ListCommands::DeleteWholePlanMenu(frmSprav& w) { listwindow::DeleteWholePlanMenu(w); }
void ListCommands::MoveRow(frmSprav& w, int direction) { listwindow::MoveRow(w, direction); }
void ListCommands::CopySeasonLosses(frmSprav& w, long long productId) { listwindow::CopySeasonLosses(w, productId); }
void ListCommands::CopyNorms(frmSprav& w, long long eaterType) { listwindow::CopyNorms(w, eaterType); }
void ListCommands::CopyOutputs(frmSprav& w) { listwindow::CopyOutputs(w); }
void ListCommands::CopyReplacements(frmSprav& w) { listwindow::CopyReplacements(w); }
void ListCommands::CopyRecipe(frmSprav& w) { listwindow::CopyRecipe(w); }
// From here on the defaults just show the notice. The handlers' own checks and questions still
// come first, so a user can be asked for a menu type before seeing it.
void ListCommands::PrepareMenuNormsAnalysis(long long) { shell::ShowNotAvailable(); }
void ListCommands::PrepareCalorieAnalysis(long long) { shell::ShowNotAvailable(); }
void ListCommands::PrepareMenuRepeatAnalysis(long long) { shell::ShowNotAvailable(); }
void ListCommands::PrintVitaminJournal(frmSprav&) { shell::ShowNotAvailable(); }
void ListCommands::БлюдаСанПин(frmSprav&, int) { shell::ShowNotAvailable(); }
void ListCommands::ПланМенюСанпин(frmSprav&, long long) { shell::ShowNotAvailable(); }
void ListCommands::ПланМенюСанпинПродукт(frmSprav&, long long) { shell::ShowNotAvailable(); }
void ListCommands::ПланМеню(frmSprav&, long long, bool) { shell::ShowNotAvailable(); }
void ListCommands::ЭкспортXML(frmSprav&) { shell::ShowNotAvailable(); }
void ListCommands::ImportTechCards(frmSprav&) { shell::ShowNotAvailable(); }

// Do not keep the returned reference: SetListCommands destroys the object installed before. The
// placeholders are a static object and last until the program ends.
ListCommands& Commands() {
    static ListCommands placeholders;
    return installed() ? *installed() : placeholders;
}

// Takes ownership. Passing null brings the placeholders back.
void SetListCommands(std::unique_ptr<ListCommands> commands) { installed() = std::move(commands); }

QString NoFilterEntryText(int kind) {
    // Reuses the filter's tooltip as the sentence, adding the full stop; a kind without a filter
    // gets the general wording.
    const FilterSpec* filter = FilterFor(kind);
    return filter ? QString::fromUtf8(filter->tooltip) + QLatin1Char('.') : QStringLiteral("Выберите запись в списке.");
}

void PrintPlanMenu(frmSprav& w) {
    const std::optional<long long> menuType = chosenEntry(w);
    if (!menuType) return;
    // Settles which pair of printouts the answer chooses from. Grouped by meals, Yes leads to
    // ПланМенюСанпин and No to ПланМенюСанпинПродукт; otherwise both lead to ПланМеню, whose last
    // argument is true for No.
    const bool byMeals = database::MenuTypeGroupsByMeal(menuTypeStatus(*menuType));
    const int answer = ui::msgBox(QString::fromUtf8(kPrintPlanMenuText), ui::YesNoCancel | ui::Question);
    if (answer == ui::Cancel) return;
    // The menu type goes to the printout as an argument.
    if (!byMeals) Commands().ПланМеню(w, *menuType, answer == ui::No);
    else if (answer == ui::Yes) Commands().ПланМенюСанпин(w, *menuType);
    else Commands().ПланМенюСанпинПродукт(w, *menuType);
}

void ToolbarDispatch(frmSprav& w, const QString& key) {
    // Comes before the lookup, so registered commands find the master row noted as well.
    prepareCommand(w);
    // A registered command replaces the table entry of the same key, and the table is then not
    // consulted.
    if (const ToolbarCommand* registered = FindToolbarCommand(key)) {
        (*registered)(w);
        return;
    }
    // A key found in neither place does nothing and shows no message.
    for (const CommandRow& row : kCommands)
        if (key == QLatin1String(row.key)) return row.command(w);
}

}  // namespace listwindow
