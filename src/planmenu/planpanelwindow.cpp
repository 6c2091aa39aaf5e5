/*
 * Ties the plan-menu window to its analysis panel, its edit lock and the first days of a menu
 * type. InstallPlanMenuPanel stores the three entry points in listwindow::Services(), and callers
 * that go through the services depend on that call having been made. For the panel, the state of
 * the window's widgets is collected into a PanelRequest, buildPlanPanel turns it into a
 * PanelModel, and the model is then drawn, so the calculation itself never touches a widget. The
 * lock and the day creation work separately from the panel and share no state with it here.
 */
#include "planmenu/planpanelwindow.h"

#include "database/access.h"
#include "listwindow/detaillist.h"
#include "listwindow/events.h"
#include "listwindow/frmsprav.h"
#include "listwindow/planneddays.h"
#include "listwindow/services.h"
#include "planmenu/planpanel.h"
#include "platform/dao/dao.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "shell/listcodes.h"
#include "shell/listview.h"
#include "shell/mainwindow.h"
#include "shell/startupsettings.h"

#include <QAction>
#include <algorithm>
#include <QCheckBox>
#include <QFrame>
#include <QTabBar>
#include <QTreeWidget>

namespace planmenu {

namespace {

constexpr const char* kLockedCaption = "План-меню - Закрыт доступ для редактирования";
constexpr const char* kLockedButtons[] = {"keyUp", "keyAdd", "keyEdit", "keyCopy", "keyCopy1", "keyDel", "keyDelAll", "keyDown"};
constexpr const char* kLockedMenuItems[] = {"mnuDS1", "mnuDS2", "mnuDS3", "mnuDS4"};

PanelRequest requestOf(listwindow::frmSprav& w) {
    PanelRequest r;
    w.filterId(&r.menuType);
    // Tab indexes 0 to 2 become scopes 1 to 3. A tab bar without a current tab reports -1, which
    // gives 0 and is clamped to 1, the whole period.
    r.scope = PanelScope(std::clamp(w.TS->currentIndex() + 1, 1, 3));
    long long day = 0;
    // The day stays unset when the master list is empty or its current row yields no key, so the
    // builder can tell "no day" from an id of 0.
    if (w.Спр->topLevelItemCount() > 0 && listwindow::MasterRowKey(w, w.Спр->currentItem(), &day)) r.day = day;
    r.hasDishes = w.Спр2->topLevelItemCount() > 0;
    if (const QTreeWidgetItem* dish = w.Спр2->currentItem()) {
        r.groupName = dish->text(1);
        r.groupId = listwindow::DetailIdsOf(dish).groupId;
    }
    r.withCost = w.Check1->isChecked();
    r.roundDigits = shell::settings().RoundDigits;
    r.portionMassTitle = shell::settings().PortionMassTitle;
    return r;
}

void drawRows(QTreeWidget* list, const std::vector<std::vector<PanelCell>>& rows) {
    QList<QTreeWidgetItem*> items;
    for (const std::vector<PanelCell>& row : rows) {
        auto* item = new QTreeWidgetItem;
        for (int c = 0; c < int(row.size()); ++c) {
            item->setText(c, row[c].text);
            if (row[c].bold) {
                // Bold is set on a copy of the cell's present font, which keeps its family and
                // size.
                QFont font = item->font(c);
                font.setBold(true);
                item->setFont(c, font);
            }
        }
        items << item;
    }
    list->addTopLevelItems(items);
    // Alignment waits until the rows are in the list: an item has no tree widget to consult before
    // addTopLevelItems, which also hands its ownership to the list.
    for (QTreeWidgetItem* item : items) shell::AlignListRow(item);
}

void showPanel(listwindow::frmSprav& w, bool shown) {
    w.TS->setVisible(shown);
    w.Frame1->setVisible(shown);
}

}  // namespace

void AnalysePlanMenu(listwindow::frmSprav& w) {
    if (!database::Db) return;
    // Cleared before the result is known, so with NoRows the panel appears empty and not with the
    // previous selection's rows.
    w.Справ->clear();
    const PanelModel m = buildPlanPanel(*database::Db, requestOf(w));
    // NoRows leaves the old tab captions alone, while Hidden still updates them before the tabs
    // disappear.
    if (m.show != PanelModel::Show::NoRows) {
        w.TS->setTabText(1, m.dayCaption);
        if (m.mealCaption) w.TS->setTabText(2, *m.mealCaption);
    }
    if (m.show == PanelModel::Show::Hidden) return showPanel(w, false);
    if (m.show == PanelModel::Show::Rows) {
        shell::SetupListColumns(w.Справ, m.captions, m.alignments);
        w.layout().AuxWidthDivisors = m.divisors;
        w.layout().AuxMinWidths = m.minWidths;
        drawRows(w.Справ, m.rows);
        if (m.costComputed) ui::setStatusText(QString::fromUtf8(kCostDoneText));
    }
    showPanel(w, true);
    w.Справ->show();
    // The resize runs last, after the new width divisors and minimum widths are stored and the
    // panel is visible.
    w.Form_Resize();
}

void LockPlanMenuEditing(listwindow::frmSprav& w) {
    if (w.ListKind() != shell::ListCodePlanMenu) return;
    // One flag drives both directions: the same call disables the commands when editing is
    // forbidden and enables them again when it is not. Buttons, menu items or a main window that
    // cannot be found are passed over.
    const bool locked = listwindow::PlanMenuEditingForbidden();
    for (const char* key : kLockedButtons)
        if (QAction* button = w.toolButton(QString::fromLatin1(key))) button->setEnabled(!locked);
    if (shell::frmMain* main = shell::frmMain::instance())
        for (const char* name : kLockedMenuItems)
            if (QAction* item = main->menuItem(QString::fromLatin1(name))) item->setEnabled(!locked);
    w.setShownCaption(locked ? QString::fromUtf8(kLockedCaption) : QStringLiteral("План-меню"));
}

bool CreatePlanDays(long long menuType) {
    // The database must already be open here, since the pointer is dereferenced directly.
    dao::Database& db = *database::Db;
    if (db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM days WHERE id_type_menu = ?1)"), {menuType}).toInt() != 0)
        return false;
    const QString name = db.scalar(QStringLiteral("SELECT tname FROM type_menu WHERE id = ?1"), {menuType}).toString();
    const QString answer = listwindow::AskNumberOfDays(QStringLiteral("Введите количество дней, на которое Вы будете составлять план-меню \"") +
                                                       name + QStringLiteral("\" (например, для 10-дневного меню введите 10)."));
    if (answer.isEmpty()) return true;
    const std::optional<int> n = listwindow::PlannedDaysNumber(answer);
    // A cancelled or empty answer, one that gives no number and a negative number all end silently
    // without days; just an entered 0 gets the message below.
    if (!n || *n < 0) return true;
    if (*n == 0) {
        ui::msgBox(QString::fromUtf8(kNoDaysEnteredText), ui::OkOnly | ui::Exclamation);
        return true;
    }
    listwindow::CreateNumberedDays(*n, menuType);
    return true;
}

void InstallPlanMenuPanel() {
    listwindow::Services().AnalysePlanMenu = AnalysePlanMenu;
    listwindow::Services().LockPlanMenuEditing = LockPlanMenuEditing;
    listwindow::Services().CreatePlanDays = CreatePlanDays;
}

}  // namespace planmenu
