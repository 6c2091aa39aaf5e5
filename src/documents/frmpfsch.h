#pragma once
// The document editor window: the header fields of the document's kind over its lines, the line
// commands through the line editor, deleting and moving lines, the keyboard of the header, and
// one way of closing that asks about unsaved changes. The window draws the state that the core of
// this folder keeps and changes.

#include "documents/geometry.h"
#include "documents/lines.h"
#include "documents/state.h"
#include "shell/childwindow.h"
#include "shell/documenteditor.h"

#include <QDialog>

#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class QTreeWidget;

namespace documents {

class frmPFSch : public QDialog, public shell::ChildWindow {
    Q_OBJECT
public:
    // Loads the document of the request's kind (a journal's list code); documentId 0 for a new one.
    explicit frmPFSch(const shell::DocumentRequest& request, QWidget* parent = nullptr);
    frmPFSch(int kind, long long documentId, bool copy, QWidget* parent = nullptr);
    ~frmPFSch() override;

    QWidget* widget() override { return this; }
    void ref() override;
    void Toolbar1_ButtonClick(const QString& key) override;
    void bPrint_Click() override;
    void Form_Activate() override;

    // The size the editor opens at on a screen of that free area: as large as its lines need, within it.
    QSize openingSize(const QRect& screen) const;

    // Whether the document row was found (a missing one has been reported).
    bool loaded() const { return loaded_; }
    // An expense made from a menu was stored by the load and is kept out of sight.
    bool hiddenByLoad() const { return hiddenByLoad_; }
    // The answer to the opener: whether the document was stored, and which document it is.
    shell::DocumentResult result() const;

    // OK: stores the header, executes the document or keeps it a draft (a day menu goes on to its
    // menu-requirement) and closes; false when the window stays open.
    bool OKButton_Click();
    // Esc: asks about changes; Cancel and a failing OK keep the window open.
    void AskSaveAndClose();
    void bCancel_Click();

    // The line commands.
    void AddLine();
    void EditLine();
    void CopyLine();
    void DeleteSelectedLines();
    void DeleteAllLines();
    // Moves the selected dish of a day menu; only while the lines list has the focus.
    void MoveDayMenuLine(bool down);

    // The input control of header field i, or nullptr.
    QWidget* FieldControl(int i) const;
    // Moves the focus to field i + 1, or to OK after the last field.
    void FocusNextField(int i);

    DocumentState state;
    LineModel lines;
    QToolBar* Toolbar1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QWidget* Frame3 = nullptr;  // the header fields
    QWidget* Frame4 = nullptr;  // the comment
    QWidget* Frame2 = nullptr;  // the buttons
    QTreeWidget* Спр = nullptr;
    QPlainTextEdit* Text4 = nullptr;  // the comment
    QLabel* Summa = nullptr;
    QLabel* CommentLabel = nullptr;  // "Комментарий:", as wide as its text
    QPushButton* OKButton = nullptr;
    QPushButton* bPrint = nullptr;
    QPushButton* bCancel = nullptr;
    std::vector<QWidget*> fieldControls;  // one per header field
    std::vector<QLabel*> Label1;          // one per header field
    HeaderPlacement placement;
    bool Vopros_Bill = false;  // the day-menu hint was offered in this window

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    bool filterEvent(QObject* watched, QEvent* event);
    void runLoadSteps();
    const shell::DocumentRequest opening;
    void buildControls();
    void buildToolbar();
    void buildHeader();
    QWidget* makeFieldControl(int i, const HeaderFieldPlace& place);
    void connectFieldEvents(int i, QWidget* control);
    void runHeaderEvent(int kind, int field);
    void drawFields();
    void drawLines();
    void collectFields();
    void collectField(size_t i);
    void markChanged();
    void textChangeCheck(int field);
    void layoutControls();
    void openAtContentSize();
    std::vector<int> lineColumnNeeds() const;
    int lineListChrome() const;
    bool saveFirst();
    bool commandShown(const QString& key) const;
    // lineId 0 for a new line.
    void openLineEditor(long long lineId, bool copy, long long ownerId);
    void afterNormsLineEditor();
    bool closeAfterOk();
    bool dayMenuRoad();
    bool queryUnload();
    void unloadSteps();
    void deleteLines(const std::vector<long long>& ids);
    void selectLineOf(long long id);
    void selectRow(int row);
    void setNormField(const QString& text);
    bool windowKey(QObject* watched, QKeyEvent* key);

    bool loaded_ = false;
    bool closing_ = false;
    bool unloaded_ = false;
    bool hiddenByLoad_ = false;
    bool linkedExpense_ = false;
    // The line the last line editor saved or was opened on: selected again when the stored
    // document's window comes back to the front.
    long long lastLineId_ = 0;
};

// The list code of the line editor of a document kind: 67 for norms, the kind otherwise.
int LineEditorCode(int kind);

// Whether the editor shows its "Печать" button for the kind: not for the norms nor the day menu.
bool PrintButtonShown(int kind);

// Which tool-bar buttons a kind shows: the day menu's own buttons only for a day menu, and no
// adding, copying or deleting of lines for an expense a menu-requirement made.
bool ToolButtonShown(const QString& key, int kind, bool requirementExpense);

// Opens the document editor: modally, or (an expense made from a menu) modeless, or hidden:
// loaded, which stores such an expense, and closed again without a window.
shell::DocumentResult OpenDocumentEditorWindow(const shell::DocumentRequest& request);

// Closes the editor that is open, through its own closing.
void CloseOpenDocumentEditor();

// Installs the editor as the shell's document editor and the list window's closing of it.
void RegisterDocumentEditor();

inline constexpr const char* kSaveChangesText = "Сохранить изменения?";
inline constexpr const char* kDayMenuHintText =
    "Меню на день создано. Вам необходимо ввести количество порций по каждому типу довольствующихся, для этого "
    "дважды щелкните по строке с наименованием блюда и заполните количество. Показывать это сообщение в дальнейшем?";

}  // namespace documents
