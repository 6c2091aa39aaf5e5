/*
 * Asks whether to print the whole plan-menu or selected days, checks the choice against the window
 * and hands menu type, days and product flag to the template printout. An empty list of days
 * stands for the whole plan-menu, so the branch for selected days must never pass one on.
 */
#include "app/planmenuprint.h"

#include "database/access.h"
#include "listwindow/events.h"
#include "listwindow/frmsprav.h"
#include "planmenu/planprint.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"

#include <QTreeWidget>

#include <vector>

namespace app {

namespace {

// Returns nothing, which lets a caller show the message and leave in one return statement.
void refuse(const char* text) { ui::msgBox(QString::fromUtf8(text), ui::OkOnly | ui::Exclamation, ui::appTitle()); }

// The planned days selected in the list, in list order.
std::vector<long long> selectedDays(const listwindow::frmSprav& w) {
    std::vector<long long> days;
    // Walking the rows from the top gives the days in list order, whatever order they were clicked
    // in.
    for (int i = 0; i < w.Спр->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = w.Спр->topLevelItem(i);
        long long id = 0;
        if (item->isSelected() && listwindow::MasterRowKey(w, item, &id)) days.push_back(id);
    }
    return days;
}

}  // namespace

void PrintPlanMenuByTemplate(listwindow::frmSprav& w, long long menuTypeId, bool withIngredients) {
    if (!database::Db) return;
    ui::setStatusText(QStringLiteral("Идет создание печатной формы Плана-меню..."));
    const int answer = ui::msgBox(QStringLiteral("Печатать план-меню полностью? \"Да\" - полностью, \"Нет\" - только по "
                                                 "выбранным плановым дням, \"Отмена\" - не печатать."),
                                  ui::YesNoCancel | ui::Question, ui::appTitle());
    if (answer == ui::Cancel) return;
    std::vector<long long> days;
    if (answer == ui::No) {
        // These checks apply to chosen days only; a whole printout goes on even with menu type 0.
        if (menuTypeId <= 0) return refuse("Не выбран тип меню!");
        if (w.Спр->topLevelItemCount() == 0) return refuse("Нет плановых дней для выбранного типа меню!");
        days = selectedDays(w);
        // No day selected is a choice of nothing, not of the whole plan-menu.
        if (days.empty())
            return refuse("В выбранных днях для печати нет данных. Печать невозможна. Сначала заполните план-меню.");
    }
    planmenu::ПланМенюПоШаблону(*database::Db, menuTypeId, days, withIngredients);
}

}  // namespace app
