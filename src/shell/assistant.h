#pragma once
// The assistant: a child window of the main window that shows the program's own help pages
// from the folder "Помощник" and runs main-window commands from their links.

#include "shell/assistant_links.h"
#include "shell/childwindow.h"

#include <QUrl>
#include <QWidget>

#include <optional>

class QCheckBox;
class QTextBrowser;

namespace shell {

// The assistant's place inside the main window's document area, in twips.
struct AssistantPlacement {
    long long left = 0, top = 0, width = 11000, height = 6500;
    int state = 0;  // 0 normal, 2 maximised (a stored 1, minimised, opens as normal)
    bool operator==(const AssistantPlacement&) const = default;
};

// The stored texts of BrowserLeft, BrowserTop, BrowserWidth, BrowserHeight and BrowserState.
struct StoredAssistantPlacement {
    std::optional<QString> left, top, width, height, state;
};

// The placement to open with, kept within the main window's inner area (in twips). A missing
// value, or one that is no number, gives the default.
AssistantPlacement ComputeAssistantPlacement(const StoredAssistantPlacement& stored, long long innerWidth,
                                             long long innerHeight);

class frmBrowser : public QWidget, public ChildWindow {
    Q_OBJECT
public:
    explicit frmBrowser(QWidget* parent = nullptr);
    QWidget* widget() override { return this; }

    QTextBrowser* WebBrowser1;
    QCheckBox* Check1;

    // The browser's before-navigate: target is resolved against the page shown.
    void BeforeNavigate(const QUrl& target);
    // The reaction to a click on Check1, after the box has changed.
    void Check1_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void restorePlacement();
    void storePlacement();
    bool homePageShown_ = false;
    bool loaded_ = false;
};

// Registers the assistant with the shell's window factories, so that ShowAssistantPage opens
// it (start-up calls it once).
void RegisterAssistantWindow();

}  // namespace shell
