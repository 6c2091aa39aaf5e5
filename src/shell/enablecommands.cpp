/*
 * Switches groups of menu items and tool bar buttons by control name, driven by the tables below.
 * EnableMainCommands walks the step tables and then the main tool bar, while SwitchWarehouse sets
 * the visibility of its own list of items. The two overlap: "mnuStorage", "mnuOtJ1", "mnuJur1",
 * "MnuBookUschOtch", "mnuTools1" and Toolbar11 are shown or hidden by both, so the later call
 * decides. A caller that wants the store hidden while a database is open has to call
 * SwitchWarehouse after EnableMainCommands.
 */
#include "shell/enablecommands.h"

#include "shell/mainmenu.h"
#include "shell/mainwindow.h"

#include <QAction>
#include <QToolBar>

#include <vector>

namespace shell {

namespace {

// The store's 27 menu items.
const char* const kWarehouseItems[] = {
    "mnuStorage", "mnuOper", "mnuFileBar22", "mnufilebar23", "mnuOtJ1", "mnuBrakerajProd", "mnuFileBar12",
    "mnuVedNacop", "mnuAnDD", "mnuJur1", "mnuFileBar15", "mnuFileBar155", "mnuObr22", "mnuVedost",
    "mnuStr", "mnuNaklSkl", "mnuSlVed", "mnuInVed", "mnuVed", "mnuVed1", "mnuVed2",
    "mnuVed3", "mnuJur", "MnuBookUschOtch", "mnuObr1", "mnuTools1", "mnuAvtPrich",
};

enum class Property { Visible, Enabled };

// One step of EnableMainCommands: one property of a group of items.
struct Step {
    Property property;
    std::vector<const char*> items;
};

const Step kDatabaseSteps[] = {
    {Property::Visible, {"mnuOtJ1", "mnuJur1", "MnuBookUschOtch", "mnuReceptur", "mnuEdit", "mnuView", "mnuSpravohnik",
                         "mnuStorage", "mnuReports", "mnuMenu", "mnuWindow"}},
    {Property::Enabled, {"mnuFileSaveAs"}},
    {Property::Visible, {"mnuFilePrint", "mnufilebar1", "mnuTools1"}},
    {Property::Enabled, {"mnuFileSaveTo", "mnuFileClose", "mnuToolsAcc", "mnuToolsArh", "mnuToolsMail"}},
};
const Step kLaterSteps[] = {
    {Property::Enabled, {"mnu1C", "keyHASSP", "mnuAvtPrich", "mnuNevDB", "mnuProverka", "mnuImpSbor"}},
};

// The buttons that create or open a database or give help: usable without a database.
const char* const kAlwaysUsableButtons[] = {"keyNew", "Open", "keyHelp", "keyMailTP"};

// Each item found is used at once without a null check, so a name in the step tables has to match
// an existing menu item.
void apply(frmMain& main, const Step& step, bool value) {
    for (const char* name : step.items) {
        QAction* item = main.menuItem(QString::fromLatin1(name));
        if (step.property == Property::Visible) item->setVisible(value);
        else item->setEnabled(value);
    }
}

void setWarehouseItemsVisible(frmMain& main, bool on) {
    for (const char* name : kWarehouseItems) main.menuItem(QString::fromLatin1(name))->setVisible(on);
}

}  // namespace

std::span<const char* const> WarehouseMenuItems() { return kWarehouseItems; }

void EnableMainCommands(frmMain& main, bool enable) {
    for (const Step& step : kDatabaseSteps) apply(main, step, enable);
    main.Toolbar11()->setVisible(enable);
    for (const Step& step : kLaterSteps) apply(main, step, enable);
    // Rows without a key and rows of other bars are skipped; the key is what finds the button.
    for (const ToolButtonRow& row : ToolBarButtons())
        if (row.key && qstrcmp(row.bar, "tbToolBar") == 0) main.toolButton(main.tbToolBar(), QString::fromLatin1(row.key))->setEnabled(enable);
    // Has to follow the loop above, which with enable false also disables any of these four that
    // the button table lists.
    for (const char* key : kAlwaysUsableButtons) main.toolButton(main.tbToolBar(), QString::fromLatin1(key))->setEnabled(true);
}

void SwitchWarehouse(frmMain& main, bool on) {
    main.Toolbar11()->setVisible(on);
    setWarehouseItemsVisible(main, on);
    main.toolButton(main.tbToolBar(), QStringLiteral("keyBr"))->setVisible(on);
    if (!on) main.CloseOtherChildWindows();
    main.tbToolBar()->setVisible(main.menuItem(QStringLiteral("mnuViewToolbar"))->isChecked());
}

}  // namespace shell
