#pragma once
// The tool-bar commands of the list window. Every command first chooses
// the list its record commands act on (the detail list in the kinds whose records are its rows),
// then runs the command of its key and kind. The commands of later parts of the program (record
// commands, deletion and copying, analyses, printouts, import and export) sit behind the
// ListCommands interface; until their owners install theirs, placeholders stand in.

#include <QString>

#include <functional>
#include <memory>

class QTreeWidget;
class QWidget;

namespace listwindow {

class frmSprav;

class ListCommands {
public:
    virtual ~ListCommands() = default;
    // Record commands. The placeholders open the record editor of the kind (see
    // SetRecordEditorOpener) and refresh the window after a save.
    virtual void AddRecord(frmSprav& w);
    virtual void EditRecord(frmSprav& w, QTreeWidget* list);
    virtual void CopyRecord(frmSprav& w, QTreeWidget* list);
    // Opens the editor of the window's kind on recordId (0 for a new row).
    virtual void OpenEditor(frmSprav& w, QTreeWidget* list, long long recordId);
    virtual void Выходы(frmSprav& w);
    virtual void CreateOnBasis(frmSprav& w);
    virtual void UpdateRecipeRowButtons(frmSprav& w);
    virtual void ImportRows(frmSprav& w, long long storageId);  // frmImport, modal; the stock's rows go to storageId
    // Deletion, copying and reordering.
    virtual void DeleteRows(frmSprav& w, QTreeWidget* list);
    virtual void DeleteAllNorms(frmSprav& w);
    virtual void DeleteWholePlanMenu(frmSprav& w);
    virtual void MoveRow(frmSprav& w, int direction);  // 0 up, 1 down
    virtual void CopySeasonLosses(frmSprav& w, long long productId);
    virtual void CopyNorms(frmSprav& w, long long eaterTypeId);
    virtual void CopyOutputs(frmSprav& w);
    virtual void CopyReplacements(frmSprav& w);
    virtual void CopyRecipe(frmSprav& w);
    // Plan-menu analyses of a menu type.
    virtual void PrepareMenuNormsAnalysis(long long menuTypeId);
    virtual void PrepareCalorieAnalysis(long long menuTypeId);
    virtual void PrepareMenuRepeatAnalysis(long long menuTypeId);
    // Printouts, export and import of the lists.
    virtual void PrintVitaminJournal(frmSprav& w);
    // printKind presets the choice of the print parameters' window, 0 for the stored one.
    virtual void БлюдаСанПин(frmSprav& w, int printKind = 0);
    // The plan-menu printouts of a menu type; byProducts chooses the printout by products.
    virtual void ПланМенюСанпин(frmSprav& w, long long menuTypeId);
    virtual void ПланМенюСанпинПродукт(frmSprav& w, long long menuTypeId);
    virtual void ПланМеню(frmSprav& w, long long menuTypeId, bool byProducts);
    virtual void ЭкспортXML(frmSprav& w);
    virtual void ImportTechCards(frmSprav& w);
};

// The installed commands; the placeholders until SetListCommands.
ListCommands& Commands();
void SetListCommands(std::unique_ptr<ListCommands> commands);  // null restores the placeholders

// What the record editor answers the list window: whether the row was saved, and the group of the
// saved row (its NewRowGroupId), which the window follows.
struct EditorAnswer {
    bool saved = false;
    long long NewRowGroupId = 0;
    long long NewRowDishId = 0;  // the dish (product, day) the saved row belongs to
    long long recordId = 0;      // the saved row, else the one the editor was opened on
};

// How the list window reaches the record editor, which is built on the list window: the program
// registers the editor's opening at start. It gets what the window has handed over for the
// editor (TakeHandedOverToEditor) and answers.
struct EditorHandOver;
using RecordEditorOpener =
    std::function<EditorAnswer(const EditorHandOver& handedOver, int listCode, long long recordId, bool copy, QWidget* owner)>;
void SetRecordEditorOpener(RecordEditorOpener opener);

// The tool-bar command of a key, as the window's button or the main window's menu runs it.
void ToolbarDispatch(frmSprav& w, const QString& key);

// The plan-menu printout of the menu type chosen in the filter: asks by dishes or by products and
// starts the printout that fits the menu type's grouping.
void PrintPlanMenu(frmSprav& w);

// The texts of the messages of the dispatch.
inline constexpr const char* kEmptyListText =
    "Справочник пуст. Сначала заполните справочник, после чего можно будет распечатать документ.";
inline constexpr const char* kNoDataText = "У выбранного продукта нет данных. Печать невозможна.";
inline constexpr const char* kPrintJournalText = "Печатать журнал витаминизации в Excel?";
inline constexpr const char* kPrintPlanMenuText =
    "Печатать план-меню в Excel? \"Да\" - по блюдам, \"Нет\" - по продуктам, \"Отмена\" - не печатать.";
inline constexpr const char* kNormsOffText =
    "Выполнить анализ плана-меню на соответствие нормам питания невозможно, так как отключен параметр "
    "\"Использовать справочник \"Нормы питания\" в настройках программы.";
inline constexpr const char* kCaloriesByMealsText =
    "Анализ распределения калорийности можно выполнить только для плана-меню по приемам пищи!";
inline constexpr const char* kAnalysingText = "Идет анализ плана-меню...";

// What a command that needs the filter's entry says when none is chosen.
QString NoFilterEntryText(int kind);

}  // namespace listwindow
