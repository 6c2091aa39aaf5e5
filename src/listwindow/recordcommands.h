#pragma once
// The record commands of the list window that come before and around the record editor: the check
// that the reference books a row draws on hold rows, what the window hands over to the editor, the
// double click of the detail list, the outputs for a dish category and the requirement check.

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class QTreeWidget;

namespace listwindow {

class frmSprav;

// Whether the reference books that rows of the window's kind draw on hold rows. At the first
// empty one the user is told and offered to open it; the answer is then false.
bool ПроверкаСвязей(frmSprav& w);

// The list codes whose tables must hold rows before a row of the code is entered, in test order.
const QList<int>* PrerequisiteCodes(int code);

// What the window hands over to the editor it opens: each value set replaces the one kept (or the
// shared variable of that name); a value not set leaves it as it is. The editor's opening takes
// the kept values into its request (TakeHandedOverToEditor); the shell's variables are written here.
// Every value is empty unless a hand-over sets it; a hand-over names only the ones it sets.
struct EditorHandOver {
    // The record editor's.
    std::optional<long long> CurrentDocumentId{};
    std::optional<long long> OutputCategoryId{};
    std::optional<long long> OutputEaterTypeId{};
    std::optional<long long> NewRowOwnerId{};
    std::optional<long long> NewRowGroupId{};
    std::optional<long long> PlanGroupPresetId{};
    std::optional<long long> CopySourceMenuTypeId{};
    std::optional<int> DayMenuTypeStatus{};
    std::optional<QString> DayMenuPlanDays{};
    std::optional<QDate> ReportDate2{};
    std::optional<bool> FillFromPlan{};
    std::optional<bool> StockBatchMode{};
    std::optional<bool> RowEditorFlag{};
    std::optional<long long> CurrentStorageId{};
    std::optional<long long> SavedRowId{};       // code 5: the dish of the outputs
    // The document editor's: the product group of a new norm.
    std::optional<QString> LineDocNumber{};
    // The card editor's and the product editor's requests.
    std::optional<long long> CardId{};
    std::optional<long long> CardParentId{};
    std::optional<long long> ProductId{};
    std::optional<long long> SelectedProductGroupId{};
    // A copied recipe line: the detail list's line, which the editor opens on.
    std::optional<long long> CurrentRecordId{};
    // The dish (product, day) whose line the record editor opens on.
    std::optional<long long> NewRowDishId{};
    // The list window's.
    std::optional<int> PlanMenuTypeStatus{};
    std::optional<long long> EaterListMenuTypeId{};  // a plan-menu line: the menu type its dish needs outputs for
};
// Sees each hand-over as it is made (none by default): the tests watch the window's hand-overs.
using EditorHandOverSink = std::function<void(const EditorHandOver&)>;
void SetEditorHandOverSink(EditorHandOverSink sink);
void HandOverToEditor(const EditorHandOver& values);
// The parent row handed over last (NewRowOwnerId), which the outputs window passes on as its group.
long long HandedOwnerId();
// Every value handed over so far, each the last one set, for the record editor's opening to take
// its request from. The offer to fill a new menu type (FillFromPlan) is taken by one opening only.
EditorHandOver TakeHandedOverToEditor();
// The same values, left in place.
const EditorHandOver& HandedOverToEditor();

// Opens the editor of the window's kind on a new row (add) or on the selected row of the list,
// after the prerequisite check; the list is refreshed after a save.
void OpenEditorOn(frmSprav& w, QTreeWidget* list, bool add, bool copy);

// The double click of the detail list.
void Спр2_DblClick(frmSprav& w);

// The outputs window: the type of eaters of the selected output row (or, on a heading, of the
// row below it), by the output row's id; none when there is none.
std::optional<long long> SelectedOutputEaterType(const frmSprav& w);

// The journal of menu-requirements says when it is empty.
void CheckRequirementsFound(frmSprav& w);

inline constexpr const char* kFillReferenceFirstText = "Сначала необходимо заполнить данные в справочнике \"%1\". Открыть справочник?";
inline constexpr const char* kNoRequirementsText = "Не найдены меню-требования";
inline constexpr const char* kNoRowsToEditText = "Нет строк для редактирования!";
inline constexpr const char* kNoRowsToCopyText = "Нет строк для копирования!";
inline constexpr const char* kEditAuxiliaryText = "Выбранную строку невозможно отредактировать, она является вспомогательной.";
inline constexpr const char* kCopyAuxiliaryText = "Выбранную строку невозможно скопировать, она является вспомогательной.";
inline constexpr const char* kBaseUnitText = "Невозможно редактировать базовую единицу измерения \"%1\"!";
inline constexpr const char* kBaseVitaminText =
    "У базового витамина/минерала \"%1\" возможно отредактировать только поле \"Участвует в расчетах\"!";
inline constexpr const char* kNoDishesForRecipesText =
    "Список блюд пуст. Сначала заполните справочник \"Технологические карты\", после чего можно будет вводить рецептуры. "
    "Открыть справочник технологических карт?";
inline constexpr const char* kNoDishesForOutputsText =
    "Список блюд пуст. Сначала заполните справочник \"Технологические карты\", после чего можно будет вводить выходы. "
    "Открыть справочник технологических карт?";
inline constexpr const char* kChooseDishForRecipeText = "Сначала выберите блюдо, для которого необходимо ввести рецептуру.";
inline constexpr const char* kChooseDishForOutputText = "Сначала выберите блюдо, для которого необходимо ввести выход.";

}  // namespace listwindow
