#pragma once
// The record editor: the one dialog that adds, changes or copies a row of any list code. It has
// no fixed fields: its load takes the layout of the list code, places it on the grid, builds one
// control per field and fills it with the row's value or the default of a new row.

#include "platform/dao/dao.h"
#include "recordeditor/fieldlayout.h"
#include "recordeditor/grid.h"
#include "recordeditor/request.h"
#include "recordeditor/rowquery.h"

#include <QDate>
#include <QDialog>

#include <vector>

namespace shell {
struct ComboNarrowing;
}

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace recordeditor {

// What happened in a field.
enum class FieldEvent { Click, Change, KeyDown, LostFocus, GotFocus };

class frmSD1 : public QDialog {
    Q_OBJECT
public:
    // Loads the editor for the request, on the row of its recordId. When the
    // row of a change or copy is missing it says so and stays unloaded (loaded() false).
    explicit frmSD1(const EditorRequest& request, QWidget* parent = nullptr);
    ~frmSD1() override;

    bool loaded() const { return loaded_; }

    // The editor's own copy of the layout: the field events of a recipe line rewrite it.
    FieldLayout layout;
    GridPlacement placement;

    // What the editor was opened with.
    const EditorRequest request;
    // The row in hand: the request's, until a save hands back the key of the row it added or of the
    // row that took the entry instead (EditorResult::recordId); 0 for a new row.
    long long RecordId = request.recordId;
    // The grouping of the menu in hand: the request's, until a plan-menu line's menu type changes it.
    int DayMenuTypeStatus = request.DayMenuTypeStatus;
    // The group a save hands back to the opener (EditorResult::NewRowGroupId).
    long long NewRowGroupId = request.NewRowGroupId;
    // The dish whose lines the lists show; a save hands the saved row's back (EditorResult::NewRowDishId).
    long long NewRowDishId = request.NewRowDishId;
    // The dish category whose dishes a menu line's dish list shows; -1 leaves the list as it is.
    long long DishListCategoryId = 0;
    // What narrows this editor's lists.
    shell::ComboNarrowing narrowing() const;
    int EditorListCode = 0;
    bool EditorChanged = false;
    bool EditorLoading = false;
    RowQuery RowSql;
    dao::RecordsetPtr RowRs;
    QString RowTitle;
    bool RowLocked = false;
    QDate LineDate;
    bool IsCommentLine = false;
    bool IsNestedDishLine = false;
    bool LoadedVariantFlag = false;
    long long LoadedMainLineId = 0;
    bool EaterCountKept = false;
    // Closed by saving: the answer to the window that opened it.
    bool Saved = false;
    // A grid cell (codes 45, 46) was confirmed changed: the answer to the menu-requirement editor.
    bool GridEdited = false;
    // The product text for which the sell-by date was last worked out.
    QString SellByProductText;
    // A grid cell of all types of eaters (code 46): the shares kept when the dialog is activated
    // (keepCellShares), by which saving spreads a new total.
    std::vector<double> LineKolShares, LineKolvShares;
    long long LoadedEaterQuantity = 0;
    // The program is putting the focus back into a refused field: leaving another field then runs
    // no checks.
    bool returningFocus = false;

    // The controls and labels by field index (null where a field has none), and the value each
    // field was loaded with, as text.
    std::vector<QWidget*> controls;
    std::vector<QLabel*> labels;
    std::vector<QString> tags;
    QFrame* Frame1 = nullptr;
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;
    QPushButton* Help = nullptr;

    // Typed access to the control of field i; null when the field has another kind.
    QLineEdit* text(int i) const;
    QComboBox* combo(int i) const;
    QCheckBox* check(int i) const;
    QDateTimeEdit* dateField(int i) const;
    QPlainTextEdit* memo(int i) const;
    QRadioButton* option(int i) const;
    // The text a text, list or multi-line field shows.
    QString fieldText(int i) const;
    // The row id of the entry chosen in list i, 0 when none.
    long long chosenId(int i) const;

    int FieldIndexByCaption(const QString& caption) const;
    void MarkChanged();

    // The entry point of every field's events. While the editor is loading nothing happens; a
    // change of value marks the dialog changed. The follow-ups of single fields plug in here.
    void fieldEvent(int index, FieldEvent event);

    // The OK command: saves the row and closes the editor when the save succeeds.
    void Ok_Click();
    // Closing by Cancel, Esc or the close box; asks whether to save a changed row.
    void Cancel_Click();

    // Selects in list i the first entry whose row id is id and keeps its position as the field's
    // tag; leaves the list as it is when none matches. Returns the position or -1.
    int selectId(int i, long long id);
    // Leaves list i with no entry chosen, and its tag saying so: choosing any entry afterwards,
    // the first one included, is then a change of the field.
    void clearChoice(int i);

    // Closing by Cancel, Esc or the close box goes through the question of Cancel_Click.
    void reject() override;

    // Shared with the field events (events.cpp, lookups.cpp).
    bool valueDiffersFromTag(int i) const;
    bool existingRow() const;
    void applyExactOrInterval(bool interval);
    void LoadEaterCount();
    void ShowBatchStore();
    void computeSellByDate();
    bool sellByQuestionPending = false;  // a new product's sell-by question waits for the OK

private:
    void Form_Load();
    bool openRow();
    void buildFields();
    void connectEvents(int i);

    // Values of the field loop, by kind.
    void loadText(int i);
    void loadList(int i);
    void loadCheck(int i);
    void loadDate(int i);
    void loadTime(int i);
    void loadPlainText(int i);
    void loadOption(int i);
    QVariant rowValue(const QString& name) const;

    // Lists.
    void fillList(int i);
    void preselectList(int i);
    void selectStoredEntry(int i);
    void afterStoredEntry(int i);
    void handOverCategory(int i);
    void selectHandedOverIds(int i);

    // After the loop.
    void setUpStockLine();
    int widenListsToEntries(int frameWidth);
    void sizeWindow();
    void setUpSearch();
    void setUpPrintParameters();
    void presetNewRow();
    void setUpRecipeLine();
    void setDishCategoryFilter();
    void setCaption();

    QString vitaminValueText(const QString& name) const;

    // The save of the row; see Ok_Click.
    bool saveRecord();
    // Whether the dialog may close now: asks whether to save a changed row.
    bool confirmClose();

    bool loaded_ = false;
};

}  // namespace recordeditor
