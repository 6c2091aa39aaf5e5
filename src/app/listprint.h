#pragma once
// The print command of a list window and the menu of its print button, as the program connects
// them: the kinds that have a printout of their own go to it, every other list is printed by the
// list printout from a job filled from the window.

#include "platform/dao/dao.h"
#include "printouts/listprint.h"

#include <QString>

namespace listwindow {
class frmSprav;
}

namespace app {

// The list printout's job: the window's kind, printed list, captions, filter and period.
printouts::ListPrintJob ListPrintJobOf(const listwindow::frmSprav& w);

// The window's print command (frmSprav.bPrint_Click).
void PrintListWindow(listwindow::frmSprav& w);

// A click on an entry of the print button's menu, by the entry's key.
void PrintMenuClick(listwindow::frmSprav& w, const QString& key);

// The list of technological equipment with every row, as the HACCP documents print it.
printouts::ListPrintJob EquipmentListJob(dao::Database& db);
// The window "Документы по ХАССП", modal.
void ShowHaccpDocuments();

// Installs both in the list window's services, and the HACCP documents in the main menu.
void InstallListPrint();

inline constexpr const char* kMenuRequirementPrintText =
    "Для того, чтобы распечатать меню-требование выберите необходимый документ и откройте его.";
inline constexpr const char* kStockPrintText =
    "Печатать журнал учета движения товаров на складе по выделенным продуктам? \"Да\" - журнал учета товаров на "
    "складе, \"Нет\" - остатки на выбранную дату, \"Отмена\" - не печатать.";
inline constexpr const char* kOutputsPrintText = "Данные печатаются из справочника \"Блюда\".";
inline constexpr const char* kCalculationCardText =
    "Печатать Калькуляционную карточку в Excel? \"Да\" - на 100 г, \"Нет\" - по выходам категорий довольствующихся, "
    "\"Отмена\" - не печатать.";

}  // namespace app
