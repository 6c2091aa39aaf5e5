#pragma once
// The menu-requirement editor: one window per working copy, with the product grid, the
// information panel, the product list coloured by balance, and the commands that save, post,
// re-create and print the menu-requirement. Every id it works on is its own: two editors never
// share a day menu, a working copy or a store.

#include "platform/ui/flexgrid.h"
#include "requirement/editorcommands.h"
#include "requirement/editorgrid.h"
#include "requirement/editorpanel.h"
#include "requirement/workcopy.h"
#include "shell/childwindow.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QToolButton;
class QTreeWidget;

namespace requirement {

// What the editor opens on: the day menu, the stored requirement (0 while none) and the copy a
// builder made, new from the day menu or from the stored requirement.
struct EditorOpening {
    long long dayMenuId = 0;
    long long requirementId = 0;
    CopyInfo copy;
    bool copyIsNew = false;
    // Made from the day menu: the balances leave out the expense of the day menu's approved
    // requirement, worked out as the editor opens.
    bool fromDayMenu = false;
};

// Opens a new editor on the copy (hidden: loaded without being shown); whether an editor took it.
// A copy no editor took is removed, so nothing is left in the working tables.
bool OpenRequirementEditor(const EditorOpening& opening, bool hidden = false);

// The opening OpenRequirementEditor leaves for the window it asks the shell for; the editor built
// takes it (a copy id 0 when there is none).
EditorOpening TakeRequirementOpening();

// Makes the shell build the editor for list code 50 and follow the activation of its windows.
void RegisterRequirementEditor();

class frmHPos : public QWidget, public shell::ChildWindow {
    Q_OBJECT
public:
    explicit frmHPos(const EditorOpening& opening, QWidget* parent = nullptr);
    ~frmHPos() override;

    QWidget* widget() override { return this; }
    void ref() override;
    void Form_Activate() override;
    void bPrint_Click() override { bPrint_Click(0); }
    void Toolbar1_ButtonClick(const QString& key) override;

    void bPrint_Click(int kind);
    void Toolbar1_ButtonMenuClick(const QString& key);
    void Command1_Click();
    void Cm2_Click();
    void Command2_Click();
    void клик1();
    void HF1_DblClick();
    void QuickSaveRequirement();
    void Form_Resize();

    // The window's own ids.
    long long EditorDayMenuId = 0;
    long long EditorWorkCopyId = 0;
    long long EditorRequirementId = 0;
    long long MenuReqExpenseId = -1;
    long long StoreId = 0;  // STORAGES.IDSS of the chosen store, 0 for all
    int DayMenuTypeStatus = 0;
    long long FocusProductId = 0;
    int ListFilter = 0;
    int GridExtraWidthTwips = 0;
    bool EditorRefreshing = false;
    int refreshCount = 0;  // full refreshes run, for the window's own checks

    GridModel grid;
    PanelLines panel;
    std::vector<ProductListRow> listRows;
    qint64 listProductId = 0;
    QString listProductName;

    QToolBar* Toolbar1 = nullptr;
    QToolButton* Den = nullptr;
    QComboBox* Cm1 = nullptr;
    QComboBox* Cm2 = nullptr;
    QComboBox* CmdS = nullptr;
    QLineEdit* SummText = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QCheckBox* Check1 = nullptr;
    QTreeWidget* List1 = nullptr;
    ui::FlexGrid* HF1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label6 = nullptr;
    // The value labels of the panel: product, group, dish, output, type, eaters, stock, need.
    QLabel* Label2 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label17 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;

    bool changed() const;  // the caption ends with the change mark
    void markChanged();
    void dropMark();
    RequirementPrintContext printContext() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createToolbar();
    void Form_Load(const EditorOpening& opening);
    void selectStore();
    void Check1_Click();
    void CmdS_Click();
    void FillProductList();
    void List1_Click();
    void drawGrid();
    void SetupGrid();
    void fitProductColumn();
    void fitDishColumns();
    void fitColumns();
    int productListWidth() const;
    void showPanel();
    void showTotal();
    GridLayout layoutChosen() const;
    qint64 selectorData() const;
    void save(bool approved, bool updateDayMenu, bool keepStatuses);
    bool post();
    void closeAfterPosting();
    void recreate();
    void saveCommand();
    void saveDroppingMark(const std::function<void(bool hadMark)>& work);
    void keepMarkAfterFailure(bool hadMark);
    void runClosingAction(CloseAction action);
    bool storedApproved();
    bool Form_Unload();

    bool closingBySave_ = false;
    bool closedByPosting_ = false;
    bool unloaded_ = false;
    bool loading_ = false;
};

}  // namespace requirement
