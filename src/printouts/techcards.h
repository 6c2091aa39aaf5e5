#pragma once
// The technological-card printout: the chosen cards printed once per type of eaters on allowance,
// or once each for 100 g of output, into one workbook made from the template "Технологические карты (санпин_выходы)". Each card
// block holds the heading, the ingredients for one and for 100 outputs, the outputs, cost and
// price, the nutrients and vitamins, the technology and, when the settings ask, the institution's
// details; on request the nested dishes to any depth and the total product set follow. It works
// on a request the program fills from the window, so that it runs without a window.

#include "platform/dao/dao.h"

#include <QString>

#include <functional>
#include <vector>

namespace printouts {

struct TechCardRequest {
    int mode = 3;                   // 1 the chosen cards, 2 the category or planned day, 3 all
    long long selectionId = 0;      // mode 2: the dish category, or the planned day
    std::vector<long long> cardIds; // mode 1
    bool nested = false;            // print the nested dishes below each card
    bool totalSet = false;          // print the total product set of each card with nested dishes
    bool planMenu = false;          // started from the plan-menu window
    long long menuTypeId = 0;       // plan-menu window: the chosen menu type, 0 for none
    int menuTypeStatus = 0;         // its grouping: 1 by dish categories, else by meals
    QString filterText;             // the chosen category (dish windows) or menu type (plan-menu)
    QString dayText;                // plan-menu window: the name of the selected planned day
    // Each card once, for 100 g of its output, instead of once per type of eaters on allowance.
    bool perHundredGrams = false;
};

// Where the run reports its progress; the status bar when empty.
using TechCardProgress = std::function<void(const QString&)>;

// Runs the printout: checks, workbook, card blocks, saving and messages. Returns the saved file,
// empty when nothing was saved.
QString PrintTechCards(dao::Database& db, const TechCardRequest& request, const TechCardProgress& progress = {});

// The template's name and the printout's texts.
inline constexpr const char* kTechCardTemplate = "Технологические карты (санпин_выходы)";
inline constexpr const char* kChooseMenuTypeText = "Выберите тип меню.";
inline constexpr const char* kNoCardChosenText = "Не выбрано ни одной карты.";
inline constexpr const char* kTotalSetTitle = "ОБЩИЙ НАБОР ПРОДУКТОВ С УЧЕТОМ ВЛОЖЕННЫХ БЛЮД";
inline constexpr const char* kNestedCaption = "Вложенное блюдо №";
// The sheets and title of the printout per 100 g of output.
inline constexpr const char* kPerHundredSheet = "100 г";
inline constexpr const char* kPerHundredTitle = "на 100 грамм выхода";
inline constexpr const char* kPerHundredNutrientsCaption = "Химический состав и витамины на 100 грамм выхода:";

// --- the rules of the layout, each in one place ---

// The file title by mode and window, before cleaning.
QString techCardFileTitle(const TechCardRequest& request);
// A card sheet's name from the type's short name and the sheet number: cleaned of what a sheet
// name may not hold, cut so that name and " (n)" fit 31 characters.
QString techCardSheetName(const QString& shortName, int number);
// The height of the recipe collection row of a card heading: 1 for no name, else 32·k.
double collectionRowHeight(int length);
// The height of an ingredient row by the length of its name: 16·k.
double ingredientRowHeight(int length);
// The height of a technology-text row from the computed height: at least 64, 200 above 400.
double technologyRowHeight(double computed);
// A number as the regional format writes it: the shortest form, the decimal comma.
QString regionalNumber(double value);
// Money with d decimals: "#0.00#"-style, the decimal comma, the separator written even for d = 0.
QString moneyText(double value, int decimals);
// "#0.00#": two decimals, a third only when it is not 0; the given decimal separator.
QString twoOrThreeDecimals(double value, QChar separator);
// The technology text as the cell receives it: in pieces of 1000 characters, each with its
// carriage-return and line-feed pairs made one blank.
QString technologyCellText(const QString& text);

}  // namespace printouts
