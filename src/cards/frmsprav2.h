#pragma once
// The technological card editor: the modal dialog in which one card is entered, changed or copied.
// Its main fields, composition and loss panels are built from the field tables; under them the
// ingredient list and the output list show the card's rows.

#include "cards/cardlayout.h"
#include "cards/cardlists.h"
#include "cards/cardsave.h"
#include "cards/fieldtables.h"
#include "platform/dao/dao.h"
#include "shell/cardeditors.h"
#include "shell/childwindow.h"

#include <QDialog>
#include <QVector>

#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class QTreeWidget;

namespace cards {

class FieldPanel;

// The panels Enter walks through (FocusNextField's second argument).
enum FieldTable { MainTable = 0, CompositionTable = 1, LossTable = 2 };

// The message of a card row that no longer exists.
QString missingCardMessage(bool copy);

class FrmSprav2 : public QDialog, public shell::ChildWindow {
    Q_OBJECT
public:
    // Loads the editor on the request: the card (0 for a new one), the category a new card starts
    // in, and whether the card is copied. When the card row is missing it says so and stays
    // unloaded.
    explicit FrmSprav2(const shell::CardRequest& request, QWidget* parent = nullptr);
    ~FrmSprav2() override;

    bool loaded() const { return loaded_; }
    QWidget* widget() override { return this; }
    // The card and category handed back to the opening window: the request's until the closing
    // check hands back the card in the editor; saved once the card was saved.
    const shell::CardResult& handedBack() const { return handedBack_; }

    // Shows the menu "Действия", refills both lists and selects again the row the record editor
    // saved.
    void Form_Activate() override;
    // The row commands of the tool bar and the context menu.
    void Toolbar1_ButtonClick(const QString& key) override;

    // --- state ---
    int EditorListCode = 0;
    long long EditCardId = 0;
    long long EditCardParentId = 0;
    bool CardCopyMode = false;
    bool CardChanged = false;
    bool CardLoading = false;
    bool LastEditInIngredients = false;
    // The row the last row editor saved or was opened on; selected again at activation.
    long long LastEditedRowId = 0;
    bool CardSaveCompleted = false;
    int MainRowCount = 0;
    int MainColumn = 0;

    FieldLayout MainFields;
    FieldLayout CompFields;
    dao::RecordsetPtr CardRs;  // the card's row, for an edited or copied card

    // --- controls ---
    QToolBar* Toolbar1 = nullptr;
    QWidget* Frame1 = nullptr;
    FieldPanel* Frame3 = nullptr;  // composition
    FieldPanel* Frame4 = nullptr;  // losses
    QWidget* Frame5 = nullptr;
    QWidget* Frame2 = nullptr;
    QLineEdit* Text4 = nullptr;
    QTreeWidget* Спр2 = nullptr;
    QTreeWidget* Спр3 = nullptr;
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;
    QMenu* mnuDSS = nullptr;

    // The control of main field i (none for a heading) and the text it shows.
    QWidget* mainControl(int i) const;
    QLineEdit* Text1(int i) const;
    QComboBox* Cm1(int i) const;
    QString mainText(int i) const;
    QString mainTag(int i) const;
    QAction* toolButton(const QString& key) const;
    int buttonsRight() const;
    // The last layout applied, in twips.
    const CardWindowLayout& windowLayout() const { return layout_; }

    // --- the field events ---
    void MarkChanged();
    void FocusNextField(int index, int table);
    void Cmd1_Click(int index);
    void Cmd2_Click(int index);
    void Text1_LostFocus(int index);
    void TextH_LostFocus(int index);
    void TextP_LostFocus(int index);
    void Text4_LostFocus();
    void Cm1_LostFocus(int index);
    void TextH_Enter(int index);
    void TextP_Enter(int index);

    // --- the lists ---
    void FillIngredientList();
    void FillOutputList();
    void ShowListStatus(QTreeWidget* list);

    // --- the builders ---
    void BuildCompositionFields(bool rebuild);
    void BuildLossFields(bool rebuild);

    // --- saving, closing and the row commands ---
    // What the fields hold, as the save takes it.
    CardDraft draft() const;
    void Ok_Click();
    // Whether the editor may close; hands the card and its category back to the opening window.
    bool Form_QueryUnload();
    // The guard of every row command: a row changes only under a stored card without unsaved
    // changes; with changes it saves the card first (and a deletion is then repeated by the user).
    bool CheckCardSaved(bool deletion);
    void AddRow();
    void EditRow(QTreeWidget* list);
    void CopyRow(QTreeWidget* list);
    // Opens the record editor for a row of the list, then shows the stored cost, refills the list
    // and selects the row saved. rowId 0 for a new row.
    void OpenRowEditor(QTreeWidget* list, long long rowId, bool copy);
    // Deletes the selected rows of the list after the confirmation and the checks of each row.
    void DeleteRows(QTreeWidget* list);
    // The keys of the lists (list 1 the ingredient list, 0 the output list); true when used.
    bool ListKeyCommand(int key, Qt::KeyboardModifiers modifiers, int list);
    // Edits the text of a memo field in its own dialog.
    void Text2_DblClick(int index);

    // Esc and the close box run the closing check.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Form_Load(const shell::CardRequest& request);
    bool openCardRow();
    void setCaption();
    void createControls();
    void createToolbar();
    void createLists();
    void BuildMainFields();
    void loadMainText(int i);
    void loadMainList(int i);
    void connectMainField(int i);
    void connectPanel(FieldPanel* panel);
    void setInitialFocus();
    void Form_Resize();
    void reselectSavedRow();
    void showStoredComposition();
    void selectRowById(QTreeWidget* list, long long id);
    void selectRowAt(QTreeWidget* list, int row);
    void editMemo(QPlainTextEdit* memo);
    QTreeWidget* focusedList() const;
    void setComposeCaption();
    void changeTest(const QString& text, const QString& tag);
    void checkPanelNumber(FieldPanel* panel, int index);
    void returnFocus(QWidget* control);
    bool handleKey(QObject* watched, int key, Qt::KeyboardModifiers modifiers);
    void handleFocusOut(QObject* watched);
    void ctrlEnter(QObject* watched);
    void closeEditor();
    void handBackCard();
    void focusFailure(const FieldFailure& failure);
    void fillList(QTreeWidget* list, const std::vector<ListRow>& rows);

    bool loaded_ = false;
    bool returningFocus_ = false;
    shell::CardResult handedBack_;
    std::vector<QWidget*> mainControls_;
    std::vector<QString> mainTags_;
    QString text4Tag_;
    QLabel* Label3 = nullptr;
    CardWindowLayout layout_;
};

// Installs the card editor as the one shell::OpenCardEditor opens.
void RegisterCardEditor();

}  // namespace cards
