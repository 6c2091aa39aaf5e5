#pragma once
// The list window: one reference book or journal of the list code it was opened with, with its
// master list, for some kinds a detail list under it, its tool bar with the filter combo and the
// period pickers, and in the plan-menu the analysis panel. It takes its kind once, when it loads;
// what it shows is laid out from its layout record and the tool-bar table of its kind.

#include "listwindow/layout.h"
#include "listwindow/toolbar.h"
#include "shell/childwindow.h"

#include <QMap>
#include <QTime>
#include <QWidget>

#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QMenu;
class QTabBar;
class QToolBar;
class QTreeWidget;

namespace listwindow {

class frmSprav : public QWidget, public shell::ChildWindow {
    Q_OBJECT
public:
    // Loads the window for its list code and ends with its first activation.
    explicit frmSprav(int listCode);
    ~frmSprav() override;

    QWidget* widget() override { return this; }
    void Toolbar1_ButtonClick(const QString& key) override;
    void bPrint_Click() override;
    void ref() override;
    void Form_Activate() override;
    // The search of the master list (search.cpp).
    void поиск(shell::FindRequest& request) override;

    void Form_Deactivate();
    void Form_Resize();
    // The filter reaction: remembers the entry, follows it and reloads.
    void Cm1_Click();
    void Toolbar1_ButtonMenuClick(const QString& key);
    // The master list was clicked: remembers the row (not while the activation clicks it).
    void Спр_Click();
    // Fills the detail list (or the plan-menu's day view) for the selected master row.
    void refillDetail();
    // The plan-menu's analysis panel: a tab chosen (from 0), the cost box clicked.
    void TS_Click(int index);
    void Check1_Click();

    int ListKind() const { return layout_.ListKind; }
    ListLayout& layout() { return layout_; }
    const ListLayout& layout() const { return layout_; }
    const ToolbarState& toolbarState() const { return toolbar_; }

    // The caption the user sees. The window is found again by its list code, so a caption that
    // tells more (the plan-menu locked for editing) is shown on the window's frame only.
    void setShownCaption(const QString& caption);
    QString shownCaption() const;

    // The id carried by the chosen filter entry, or none.
    bool filterId(long long* id) const;

    // A technological card just added (addedcard.h): the outputs and recipes windows choose its
    // category now, and select its row at their next activation (none: no longer).
    void showAddedCardCategory(long long cardId);
    void selectAddedCardAtNextActivation(std::optional<long long> cardId);

    QToolBar* Toolbar1 = nullptr;
    QFrame* Рамка4 = nullptr;
    QComboBox* Cm1 = nullptr;
    QDateEdit* DTPicker2 = nullptr;
    QDateEdit* DTPicker3 = nullptr;
    QTreeWidget* Спр = nullptr;
    QTreeWidget* Спр2 = nullptr;
    QTabBar* TS = nullptr;
    QFrame* Frame1 = nullptr;
    QTreeWidget* Справ = nullptr;
    QCheckBox* Check1 = nullptr;

    // The tool-bar button of a key, or none.
    QAction* toolButton(const QString& key) const;
    QAction* printEntry(const QString& key) const;

    // What the selected detail line leads to (a dish, nothing, a product), for this window's find.
    int RecipeRowKind = 0;
    int MasterRowIndex = 0;  // 1-based position of the master row last clicked, 0 for none
    int DetailRowIndex = 0;
    // The recipes window: the dish whose lines the detail list shows, which a line added belongs to.
    long long RecipeDocumentId = 0;
    // The selected master row's key as the print commands take it (SetIds): -1 for an empty list.
    long long SelectedRecordId = 0;
    QTime LastActivationTime{0, 0, 0};

    // As wide as the lists' columns need: each shown column its minimum width, and no less than
    // its caption's longest word; with the analysis panel shown, its columns whole beside them.
    // The height is left to the document area.
    QSize sizeHint() const override;
    // The width the lists on the left need, without the analysis panel.
    int listsWidthHint() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Form_Unload();
    void createControls();
    void createToolbar();
    void applyToolbar();
    void connectFilter();
    void setUpFilterControls();
    void selectRememberedEntry();
    void reselectRows();
    void selectAddedCardRow();
    void selectJumpTarget();
    void followPlanMenuType();
    void selectRowsWithKey(long long id);
    bool showsDayView() const;
    QWidget* frame() const;

    ListLayout layout_;
    ToolbarState toolbar_;
    QMap<QString, QAction*> buttons_;
    QMap<QString, QAction*> printEntries_;
    QMenu* printMenu_ = nullptr;
    QString shownCaption_;
    bool shownOnce_ = false;
    bool unloaded_ = false;
    // While the activation sets up its own filter (entry, dates), their change handlers refresh
    // nothing: the activation refreshes once afterwards.
    bool settingUpFilter_ = false;
    bool refreshWanted_ = false;
    // The next activation is the document area's, right after the load's own activation; whether
    // the load filled the list.
    bool followsLoad_ = false;
    bool loadRefreshed_ = false;
    // The activation itself clicks the master list: the click remembers no row.
    bool activationClick_ = false;
    // The card whose row the next activation selects.
    std::optional<long long> addedCardRow_;
};

}  // namespace listwindow
