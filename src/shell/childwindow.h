#pragma once
// The child windows of the main window, reached by the main window and by the shell through one
// small interface instead of by member name. A window that lacks a command keeps the default,
// which does nothing.

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace shell {

// The kinds of child window; each has its class name, which CloseDocumentWindows and
// CloseOtherChildWindows compare with.
enum class WindowKind {
    ListWindow,      // frmSprav
    CardEditor,      // FrmSprav2
    ProductEditor,   // FrmProd
    MenuReqEditor,   // frmHPos
    Analysis,        // frmRashod
    DocumentEditor,  // frmPFSch
    Assistant,       // frmBrowser
};

QString windowClassName(WindowKind kind);

// What the search hands to a list window: the text, the four options of the search dialog, and
// the position of the last hit, which the search advances.
struct FindRequest {
    QString text;
    int option1 = 0, option2 = 0, option3 = 0, option4 = 0;
    long long selIndex = -1;
};

// A row a list window is brought up on: the row's id and the filter entry (group) it is under.
struct RowJump {
    long long id = 0;
    long long group = 0;
};

class ChildWindow {
public:
    // Registers the window among the loaded windows, in the order of loading.
    ChildWindow(WindowKind kind, int listCode);
    virtual ~ChildWindow();
    ChildWindow(const ChildWindow&) = delete;
    ChildWindow& operator=(const ChildWindow&) = delete;

    WindowKind kind() const { return kind_; }
    // The list code the window was opened for.
    int listCode() const { return listCode_; }

    virtual QWidget* widget() = 0;

    // The window's own tool-bar command of that key, as if its button were clicked.
    virtual void Toolbar1_ButtonClick(const QString& key) {}
    // Prints the window's contents.
    virtual void bPrint_Click() {}
    // Reloads the window's contents.
    virtual void ref() {}
    // Reloads the window when it is brought forward.
    virtual void Form_Activate() {}
    // Finds the next row after request.selIndex that matches and advances it.
    virtual void поиск(FindRequest& request) {}

    // The row the window is being brought up on while ShowListWindow brings it up for a jump,
    // none otherwise; its activations select that row.
    const std::optional<RowJump>& jump() const { return jump_; }
    void setJump(std::optional<RowJump> jump) { jump_ = jump; }

private:
    WindowKind kind_;
    int listCode_;
    std::optional<RowJump> jump_;
};

// The loaded child windows, in the order in which they were loaded.
std::vector<ChildWindow*> LoadedWindows();

// The caption the window shows (its title, or the title of the frame that hosts it).
QString windowCaption(ChildWindow* window);

// Closes the window with its own closing steps (through the frame that hosts it, if any).
// Returns false when the window refused to close.
bool closeChildWindow(ChildWindow* window);

// Whether the window is still loaded.
bool isLoadedWindow(ChildWindow* window);

// Closes, the last loaded first, every loaded window that accepts; a window that closed along
// with an earlier one is passed over. With stopOnRefusal a window that refuses to close ends the
// walk. Returns false when a window refused.
bool CloseWindows(const std::function<bool(ChildWindow*)>& accepts, bool stopOnRefusal);

// Shows the window, brings its frame forward and gives it the focus.
void bringForward(ChildWindow* window);

}  // namespace shell
