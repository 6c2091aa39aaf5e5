/*
 * Routes a list window's print command and its print-menu clicks to the right printout. The print
 * command looks the window's kind up in a table of handlers; a kind without an entry is printed as
 * a plain list from a job copied out of the window's widgets. Some handlers ask a question first,
 * and some go through the installed list commands. The equipment list can also be built straight
 * from the database, which lets the HACCP dialog print it without a list window. The routes take
 * effect once they are set in the window services and the main-menu hooks.
 */
#include "app/listprint.h"

#include "database/access.h"
#include "listwindow/dispatch.h"
#include "listwindow/layout.h"
#include "listwindow/recordsource.h"
#include "listwindow/refresh.h"
#include "listwindow/events.h"
#include "listwindow/frmsprav.h"
#include "listwindow/services.h"
#include "platform/ui/messages.h"
#include "printouts/haccp.h"
#include "printouts/productsprint.h"
#include "printouts/tablesheet.h"
#include "shell/mainmenu.h"
#include "shell/windows.h"
#include "reports/calccard.h"
#include "reports/dishchemistry.h"
#include "reports/storeregisters.h"
#include "shell/listcodes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QTreeWidget>

#include <set>

namespace app {

namespace {

using listwindow::frmSprav;

std::vector<printouts::ListPrintRow> rowsOf(const QTreeWidget& list) {
    std::vector<printouts::ListPrintRow> rows;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list.topLevelItem(i);
        printouts::ListPrintRow row;
        // Column 0 is skipped, so cell indexes are one less than list columns: a list of 4 columns
        // gives 3 cells, and cells[0] is column 1.
        for (int c = 1; c < list.columnCount(); ++c) row.cells << item->text(c);
        row.selected = item->isSelected();
        rows.push_back(std::move(row));
    }
    return rows;
}

// For these two kinds the rows are taken from the second list, Спр2, instead of Спр.
bool printsDetail(int kind) { return kind == shell::ListCodeVitaminQuantity || kind == shell::ListCodeReplace; }

// The calculation cards of a dish: after the question, when the selected row has an id.
void calculationCard(frmSprav& w) {
    const int answer = ui::msgBox(QString::fromUtf8(kCalculationCardText), ui::YesNoCancel | ui::Question, ui::appTitle());
    long long id = 0;
    // Cancel, a current row without a key and a closed database all end here without a message.
    if (answer == ui::Cancel || !listwindow::MasterRowKey(w, w.Спр->currentItem(), &id) || !database::Db) return;
    // Yes passes true, which the question words as per 100 g; No passes false, by the outputs of
    // the eater categories.
    reports::PrintCalculationCard(*database::Db, id, answer == ui::Yes);
}

// The chemical composition of the selected dishes, or of every dish of the list when none is.
void dishChemistry(frmSprav& w) {
    if (!database::Db) return;
    std::vector<qint64> cards;
    for (int i = 0; i < w.Спр->topLevelItemCount(); ++i)
        if (long long id = 0; w.Спр->topLevelItem(i)->isSelected() && listwindow::MasterRowKey(w, w.Спр->topLevelItem(i), &id))
            cards.push_back(id);
    // The test is on the ids gathered, not on the selection, so selected rows that have no key
    // also lead to the whole list.
    if (cards.empty())
        for (int i = 0; i < w.Спр->topLevelItemCount(); ++i)
            if (long long id = 0; listwindow::MasterRowKey(w, w.Спр->topLevelItem(i), &id)) cards.push_back(id);
    reports::PrintDishChemistry(*database::Db, cards);
}

void vitaminJournal(frmSprav& w) {
    // An empty journal is refused before the question, so the user isn't asked about a printout
    // that has no rows.
    if (w.Спр->topLevelItemCount() == 0) {
        ui::msgBox(QString::fromUtf8(printouts::kEmptyBookText), ui::OkOnly | ui::Exclamation, ui::appTitle());
        return;
    }
    if (ui::msgBox(QString::fromUtf8(listwindow::kPrintJournalText), ui::YesNo | ui::Question, ui::appTitle()) == ui::Yes)
        listwindow::Commands().PrintVitaminJournal(w);
}

// The stock list asks which register to print: the journal of goods movement of the selected
// products, or the balances at the list's date, both of the store chosen in the list.
void stockRegisters(frmSprav& w) {
    const int answer =
        ui::msgBox(QString::fromUtf8(kStockPrintText), ui::YesNoCancel | ui::Question | ui::DefaultButton2, ui::appTitle());
    if (answer == ui::Cancel) return;
    long long store = 0;
    // The result isn't tested: store starts at 0 for a list where no store is chosen, and the
    // printout goes on.
    w.filterId(&store);
    if (answer == ui::No) return reports::PrintBalancesAt(store, w.DTPicker2->date());
    std::set<long long> products;
    // The set keeps a product once even if several selected rows carry its key; with nothing
    // selected it stays empty and is passed on like that.
    for (const QTreeWidgetItem* row : w.Спр->selectedItems())
        if (long long id = 0; listwindow::MasterRowKey(w, row, &id)) products.insert(id);
    reports::RunGoodsJournalFor(store, products);
}

// The food norms of the chosen type of eaters by product group, with the day's total.
void foodNorms(frmSprav& w) {
    printouts::TableSheetJob job = printouts::TableSheetOf(*w.Спр);
    job.title = QStringLiteral("Нормы питания");
    // The id serves only to tell whether a type is chosen; the text comes from the combo box.
    if (long long id = 0; w.filterId(&id)) job.subtitle = QStringLiteral("Тип довольствующихся: ") + w.Cm1->currentText();
    // Numeric columns get a total, text columns don't.
    for (printouts::TableColumn& c : job.columns) c.total = c.number;
    // The type's name joins the file name only when the subtitle was set, so norms of different
    // types get different base names.
    job.fileBase = job.title + (job.subtitle.isEmpty() ? QString() : QStringLiteral(" ") + w.Cm1->currentText());
    job.kindWord = QStringLiteral("норм ");
    printouts::PrintTableSheet(job);
}

void info(const char* text) { ui::msgBox(QString::fromUtf8(text), ui::OkOnly | ui::Information, ui::appTitle()); }

// The kinds that hand over to a printout of their own or only say something, after the search
// window has been closed.
struct Handover {
    int kind;
    // A plain function pointer: it takes free functions and lambdas without captures, so a handler
    // gets its state from the window alone.
    void (*print)(frmSprav& w);
};

// A new kind with its own printout needs one entry here; without it the kind falls through to the
// plain list. The lambdas fetch Commands() when they run, so they use the commands installed at
// that moment.
const Handover kHandovers[] = {
    {shell::ListCodeOutputs, [](frmSprav&) { info(kOutputsPrintText); }},
    {shell::ListCodeTechCards, calculationCard},
    {shell::ListCodeSezon, [](frmSprav& w) { printouts::PrintSeasonLosses(ListPrintJobOf(w)); }},
    {shell::ListCodeVitaminReport, vitaminJournal},
    {shell::ListCodeDishes, [](frmSprav& w) { listwindow::Commands().БлюдаСанПин(w); }},
    {shell::ListCodeRecipes, [](frmSprav& w) { listwindow::Commands().БлюдаСанПин(w); }},
    {shell::ListCodePlanMenu, listwindow::PrintPlanMenu},
    {shell::ListCodeNorms, foodNorms},
    {shell::ListCodeStorage, stockRegisters},
};

// Gives 0 for no chosen menu type. PrintPlanMenuByTemplate accepts that for the whole plan-menu
// but refuses it for chosen days.
long long chosenMenuType(const frmSprav& w) {
    long long id = 0;
    return w.filterId(&id) ? id : 0;
}

}  // namespace

printouts::ListPrintJob ListPrintJobOf(const frmSprav& w) {
    printouts::ListPrintJob job;
    job.kind = w.ListKind();
    job.rows = rowsOf(printsDetail(job.kind) ? *w.Спр2 : *w.Спр);
    job.columnCaptions = w.layout().MasterCaptions;
    // The job gets the filter's whole list of entries as well as the chosen one, which is set
    // below only when the window has a filter in force.
    for (int i = 0; i < w.Cm1->count(); ++i) job.filterEntries.push_back({w.Cm1->itemText(i), w.Cm1->itemData(i).toLongLong()});
    long long id = 0;
    if (w.filterId(&id)) job.filter = printouts::FilterEntry{w.Cm1->currentText(), id};
    job.periodStart = w.DTPicker2->date();
    job.periodEnd = w.DTPicker3->date();
    // A current row that is no longer selected gives no name, since Qt keeps the current item
    // apart from the selection.
    if (const QTreeWidgetItem* selected = w.Спр->currentItem(); selected && selected->isSelected())
        job.selectedMasterName = selected->text(1);
    return job;
}

void PrintListWindow(frmSprav& w) {
    const int kind = w.ListKind();
    // The equipment list and the requirement journal are dealt with before the shared record
    // editor is closed, so printing from them leaves that editor open.
    if (kind == shell::ListCodeRoomJur) {
        printouts::PrintList(ListPrintJobOf(w));
        return;
    }
    if (kind == shell::ListCodeMenuReqJournal) {
        info(kMenuRequirementPrintText);
        return;
    }
    // The service is optional and is tested before the call. It has to run ahead of the handlers,
    // as they may open questions and printouts.
    if (listwindow::Services().closeSharedRecordEditor) listwindow::Services().closeSharedRecordEditor();
    // The first entry of the matching kind ends the command; the plain list below is for kinds
    // that have none.
    for (const Handover& h : kHandovers)
        if (h.kind == kind) return h.print(w);
    printouts::PrintList(ListPrintJobOf(w));
}

// Keys are compared exactly, including case, and an unknown key does nothing.
void PrintMenuClick(frmSprav& w, const QString& key) {
    using listwindow::Commands;
    // The plan-menu printout carries the costs, nutrients and vitamins of each dish: the variants
    // with the calculation are the same printouts by dishes and by products.
    if (key == u"HimSostav") {
        dishChemistry(w);
    } else if (key == u"keypl" || key == u"keyplCalc") {
        Commands().ПланМенюСанпинПродукт(w, chosenMenuType(w));
    } else if (key == u"keyPlan" || key == u"keyPlanCalc") {
        Commands().ПланМенюСанпин(w, chosenMenuType(w));
    } else if (key == u"keyCard") {
        // From the dishes list the print kind is 0, from any other list 3; the command passes it
        // to the parameters editor.
        Commands().БлюдаСанПин(w, w.ListKind() != shell::ListCodeDishes ? 3 : 0);
    } else if (key == u"keyCalc") {
        calculationCard(w);
    }
}

// Repeats the list window's own steps without a window: layout, record source, rows. Filter and
// period stay unset, and no row is marked as selected.
printouts::ListPrintJob EquipmentListJob(dao::Database& db) {
    const int kind = shell::ListCodeRoomJur;
    const listwindow::ListLayout layout = listwindow::BuildListLayout(kind, listwindow::ReadLayoutContext(kind));
    listwindow::SourceInputs in;
    in.kind = kind;
    listwindow::RecordSource source = listwindow::ComposeRecordSource(in);
    // When composing gives no SQL for the kind, its fixed source is used.
    if (source.sql.isEmpty()) source.sql = listwindow::FixedRecordSource(kind);
    printouts::ListPrintJob job;
    job.kind = kind;
    job.columnCaptions = layout.MasterCaptions;
    for (const listwindow::MasterRow& row : listwindow::LoadMasterRows(db, layout, source)) job.rows.push_back({row.cells, false});
    return job;
}

void ShowHaccpDocuments() {
    printouts::HaccpServices services;
    services.openEquipmentList = [] {
        shell::ShowListWindow(shell::ListCodeRoomJur, false);
    };
    services.printEquipmentList = [] {
        if (!database::Db) return;
        // A database error while loading or printing is shown as a message here, so it doesn't
        // escape into the dialog that made the call.
        try {
            printouts::PrintList(EquipmentListJob(*database::Db));
        } catch (const dao::DaoError& e) {
            ui::msgBox(e.description(), ui::OkOnly | ui::Exclamation, ui::appTitle());
        }
    };
    // The callbacks capture nothing, so they can be moved into the dialog without tying it to
    // local variables.
    printouts::frmHASSP dialog(std::move(services));
    ui::execDialog(dialog);
}

// Plain assignments: they replace whatever these three slots held before.
void InstallListPrint() {
    shell::mainCommandHooks().haccpDocuments = ShowHaccpDocuments;
    listwindow::Services().bPrint_Click = PrintListWindow;
    listwindow::Services().Toolbar1_ButtonMenuClick = PrintMenuClick;
}

}  // namespace app
