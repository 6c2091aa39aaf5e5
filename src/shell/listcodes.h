#pragma once
// The list-code table: for each list code its table, key field, editor flag, the caption of one
// of its records and the caption of its window, kept in the shared arrays of state.h.

#include <QString>

#include <initializer_list>

namespace shell {

// The list codes that have a name.
enum ListCode : int {
    ListCodeTypeMeal = 0,
    ListCodeTypeCulinary = 1,
    ListCodeDishes = 2,
    ListCodeTypeEating = 3,
    ListCodeRecipes = 4,
    ListCodeOutputs = 5,
    ListCodePlanMenu = 6,
    ListCodeEating = 7,
    ListCodeNorms = 8,
    ListCodeQuantityEating = 9,
    ListCodeProductGroup = 10,
    ListCodeDayMenu = 11,
    ListCodeProducts = 12,
    ListCodeVitamins = 13,
    ListCodeVitaminQuantity = 14,
    ListCodeReplace = 15,
    ListCodeVitaminReport = 16,
    ListCodeDayMenuPoint = 17,
    ListCodeReturnOnStorage = 18,
    ListCodeStorage = 19,
    ListCodeOrderPoint = 20,
    ListCodeSpisaniePoint = 21,
    ListCodeExpense = 22,
    ListCodeReturnPoint = 23,
    ListCodeReceipt = 24,
    ListCodeSpisanie = 25,
    ListCodeExpenceDocum = 26,
    ListCodeSupplierReturn = 27,
    ListCodeOrders = 28,
    ListCodeSuppliers = 29,
    ListCodeEdIzmer = 30,
    ListCodeDays = 31,
    ListCodeTechCards = 32,
    ListCodeProductCalc = 33,
    ListCodeOrganisation = 34,
    ListCodeTypeMenu = 35,
    ListCodeUsers = 36,
    ListCodeStorages = 37,
    ListCodeFnorms = 38,
    ListCodePrintParams = 39,
    ListCodeSearch = 40,
    ListCodeValuta = 42,
    ListCodeReceptur = 43,
    ListCodeMenuReqJournal = 44,
    ListCodeMenuReqDishCell = 45,     // the editor of one dish cell of the menu-requirement grid
    ListCodeMenuReqProductCell = 46,  // the editor of one product cell of that grid
    ListCodeMenuReq = 50,
    ListCodeNormsAnalysis = 51,       // as a window: the plan-menu's analysis against the norms
    ListCodeCategoryOutputs = 51,     // as an editor: the outputs of a whole dish category
    ListCodePlstoim = 52,
    ListCodeTechCard = 54,
    ListCodePortionMass = 55,
    ListCodeProduct = 56,
    ListCodeSezon = 57,
    ListCodeCardPrintParams = 58,     // the print choices of technological cards
    ListCodeRaspsCall = 59,
    ListCodeCalorieAnalysis = 60,
    ListCodeRepeatAnalysis = 61,
    ListCodeVidZhir = 62,
    ListCodeTipZhar = 63,
    ListCodeRoom = 64,
    ListCodeRoomJur = 65,
    ListCodeOborud = 66,
    ListCodeNormsPoint = 67,
    ListCodeUchZhir = 68,
};

inline constexpr int kLastListCode = 68;        // the text arrays hold codes 0..68

// The list-code table: one constant row per code. The entry of a code, or the empty text (0 for
// flags) for a code outside the table. Code 55 is captioned by the portion-mass title of the
// start-up settings, read at the call.
QString ListTable(int code);
QString ListKeyField(int code);
int ListFlag(int code);
QString ListCaption(int code);
QString ListWindowCaption(int code);

// Whether a list code is one of the codes: the rules of the lists name their codes so.
inline bool isOneOf(int kind, std::initializer_list<int> kinds) {
    for (int k : kinds)
        if (k == kind) return true;
    return false;
}

}  // namespace shell
