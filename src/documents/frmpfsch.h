#pragma once
// The document editor window: the header fields of the document's kind over its lines, the line
// commands through the line editor, deleting lines, and one way of closing that asks about
// unsaved changes. The window draws the state that the core of this folder keeps and changes.

#include "documents/lines.h"
#include "documents/state.h"
#include "shell/childwindow.h"

#include <QDialog>

#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class QTreeWidget;

namespace documents {

class frmPFSch : public QDialog, public shell::ChildWindow {
    Q_OBJECT
public:
    // Loads the document of the kind (a journal's list code); documentId 0 for a new one.
    frmPFSch(int kind, long long documentId, bool copy, QWidget* parent = nullptr);
    ~frmPFSch() override;

    QWidget* widget() override { return this; }
    void ref() override;
    void Toolbar1_ButtonClick(const QString& key) override;

    // Whether the document row was found (a missing one has been reported).
    bool loaded() const { return loaded_; }

    // OK: stores the header and closes; false when a check kept it open.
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

    DocumentState state;
    LineModel lines;
    QTreeWidget* Спр = nullptr;
    QPlainTextEdit* Text2 = nullptr;  // the comment
    QLabel* Summa = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* bCancel = nullptr;
    QToolBar* Toolbar1 = nullptr;
    std::vector<QWidget*> fieldControls;  // one per header field

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void buildControls();
    void drawFields();
    void drawLines();
    void collectFields();
    void markChanged();
    bool saveFirst();
    bool commandShown(const QString& key) const;
    void openLineEditor(bool copy);
    bool queryUnload();
    void unloadSteps();
    void deleteLines(const std::vector<long long>& ids);

    bool loaded_ = false;
    bool closing_ = false;
    bool unloaded_ = false;
};

// The list code of the line editor of a document kind: 67 for norms, the kind otherwise.
int LineEditorCode(int kind);

// Opens the document editor modally (hidden: loaded and closed again without a window).
void OpenDocumentEditorWindow(int kind, long long documentId, bool copy, bool hidden, bool fromCode);

// Closes the editor that is open, through its own closing.
void CloseOpenDocumentEditor();

// Installs the editor as the shell's document editor and the list window's closing of it.
void RegisterDocumentEditor();

inline constexpr const char* kSaveChangesText = "Сохранить изменения?";

}  // namespace documents
