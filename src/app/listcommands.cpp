/*
 * Carries out the list window's commands by gathering input from its controls and handing it to
 * the printouts, the card transfer and the analyses. Card printing and XML export share one reader
 * of the selected rows. The card printout runs in a fixed order: parameters editor, stored
 * settings, window selection, print. The three plan-menu commands end in one function and differ
 * in the flag for products. Card printing and transfer do nothing while no database is open.
 */
#include "app/listcommands.h"

#include "app/planmenuprint.h"
#include "calc/common.h"
#include "database/access.h"
#include "listwindow/events.h"
#include "listwindow/frmsprav.h"
#include "newdatabase/cardtransfer.h"
#include "planmenu/analysislaunch.h"
#include "printouts/tablesheet.h"
#include "printouts/techcards.h"
#include "recordeditor/openeditor.h"
#include "shell/listcodes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QTreeWidget>

#include <memory>

namespace app {

namespace {

// Keys of the selected rows; a row for which MasterRowKey finds no key is left out, so the result
// can be shorter than the selection, or empty.
std::vector<long long> selectedCards(const listwindow::frmSprav& w) {
    std::vector<long long> ids;
    for (const QTreeWidgetItem* item : w.Спр->selectedItems()) {
        long long id = 0;
        if (listwindow::MasterRowKey(w, item, &id)) ids.push_back(id);
    }
    return ids;
}

// What the window hands to the card printout: the chosen category or menu type, the selected
// planned day, and the selected dishes.
void fillFromWindow(const listwindow::frmSprav& w, dao::Database& db, printouts::TechCardRequest& r) {
    // The list kind decides what selectionId means: the selected planned day in the plan-menu
    // list, the chosen filter entry in the others.
    r.planMenu = w.ListKind() == shell::ListCodePlanMenu;
    long long chosen = 0;
    const bool filtered = w.filterId(&chosen);
    if (filtered) r.filterText = w.Cm1->currentText();
    const QTreeWidgetItem* current = w.Спр->currentItem();
    if (r.planMenu) {
        // Without a chosen menu type the id is 0, and the status below is looked up for that 0.
        r.menuTypeId = filtered ? chosen : 0;
        r.menuTypeStatus = int(calc::num(db.scalar(QStringLiteral("SELECT status FROM type_menu WHERE id = ?1"), {r.menuTypeId})));
        long long day = 0;
        // In Qt the current row can stay current after its selection is cleared, so both are
        // tested; otherwise a day no longer highlighted would be printed.
        if (current && current->isSelected() && listwindow::MasterRowKey(w, current, &day)) {
            r.selectionId = day;
            r.dayText = current->text(1);
        }
        return;
    }
    if (filtered) r.selectionId = chosen;
    r.cardIds = selectedCards(w);
}

}  // namespace

void ProgramListCommands::БлюдаСанПин(listwindow::frmSprav& w, int printKind) {
    if (!database::Db) return;
    recordeditor::EditorRequest parameters{.listCode = shell::ListCodePrintParams};
    parameters.PrintKind = printKind;
    // Closing the editor without saving cancels the printout. INF is read after this point, so
    // that a save made in the editor is seen.
    if (!recordeditor::OpenRecordEditor(parameters, &w).saved) return;
    dao::Database& db = *database::Db;
    const auto inf = db.openRecordset(QStringLiteral("SELECT allPrint, out, vloj, genVloj FROM INF ORDER BY IDLU LIMIT 1"));
    if (inf->eof()) return;
    printouts::TechCardRequest request;
    // "на выходы типов довольствующихся" is out = 2; anything else, a new database's 1 included,
    // prints per 100 g of output.
    request.perHundredGrams = calc::num(inf->value(1)) != 2;
    request.mode = int(calc::num(inf->value(0)));
    // A mode outside 1 to 3 falls back to 3: a stored 0 or 7 becomes 3, while 2 stays 2.
    if (request.mode < 1 || request.mode > 3) request.mode = 3;
    request.nested = calc::num(inf->value(2)) != 0;
    request.totalSet = calc::num(inf->value(3)) != 0;
    fillFromWindow(w, db, request);
    printouts::PrintTechCards(db, request);
}

void ProgramListCommands::ЭкспортXML(listwindow::frmSprav& w) {
    if (!database::Db) return;
    const std::vector<long long> ids = selectedCards(w);
    // An empty selection is passed on as an empty list; no check is made here.
    newdatabase::ExportTechCardsCommand(*database::Db, std::vector<qint64>(ids.begin(), ids.end()), &w);
}

void ProgramListCommands::ImportTechCards(listwindow::frmSprav& w) {
    // The list is refreshed only when the import reports success.
    if (database::Db && newdatabase::ImportTechCardsCommand(*database::Db, &w)) w.ref();
}

void ProgramListCommands::PrintVitaminJournal(listwindow::frmSprav& w) {
    // The job is built from the list as it stands, so the journal has the rows now shown, and the
    // dates below only word the subtitle.
    printouts::TableSheetJob job = printouts::TableSheetOf(*w.Спр);
    job.title = QStringLiteral("Журнал витаминизации блюд");
    job.subtitle = QStringLiteral("за период с %1 по %2")
                       .arg(w.DTPicker2->date().toString(QStringLiteral("dd.MM.yyyy")),
                            w.DTPicker3->date().toString(QStringLiteral("dd.MM.yyyy")));
    // Its last column is the total quantity of the vitamin.
    if (!job.columns.empty()) job.columns.back().total = job.columns.back().number;
    job.fileBase = job.title;
    job.kindWord = QStringLiteral("журнала ");
    printouts::PrintTableSheet(job);
}

void ProgramListCommands::PrepareMenuNormsAnalysis(long long menuTypeId) {
    planmenu::PrepareAnalysis(planmenu::AnalysisKind::Norms, menuTypeId);
}

void ProgramListCommands::PrepareCalorieAnalysis(long long menuTypeId) {
    planmenu::PrepareAnalysis(planmenu::AnalysisKind::Calorie, menuTypeId);
}

void ProgramListCommands::PrepareMenuRepeatAnalysis(long long menuTypeId) {
    planmenu::PrepareAnalysis(planmenu::AnalysisKind::Repeat, menuTypeId);
}

void ProgramListCommands::ПланМеню(listwindow::frmSprav& w, long long menuTypeId, bool byProducts) {
    PrintPlanMenuByTemplate(w, menuTypeId, byProducts);
}

void ProgramListCommands::ПланМенюСанпин(listwindow::frmSprav& w, long long menuTypeId) {
    PrintPlanMenuByTemplate(w, menuTypeId, false);
}

void ProgramListCommands::ПланМенюСанпинПродукт(listwindow::frmSprav& w, long long menuTypeId) {
    PrintPlanMenuByTemplate(w, menuTypeId, true);
}

// The list window takes ownership of the command object through the unique_ptr.
void InstallListCommands() { listwindow::SetListCommands(std::make_unique<ProgramListCommands>()); }

}  // namespace app
