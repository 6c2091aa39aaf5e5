/*
 * Shows a menu-requirement as a grid of products against dishes and lets its amounts be edited,
 * replaced, printed, saved and posted. Editing works on a working copy in the database, known by
 * EditorWorkCopyId, which the closing removes. An opening is parked in a static slot, the window
 * factory takes it, and Form_Load fills the selectors. From then on most changes go through
 * Cm2_Click, which rebuilds the product list, and ref, which rebuilds the grid, the panel and the
 * total. An asterisk at the end of the window title is the only record of unsaved edits, and
 * saving, posting and closing all read or move it.
 */
#include "requirement/frmhpos.h"

#include "calc/common.h"
#include "database/access.h"
#include "platform/settings/settings.h"
#include "platform/ui/icons.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "recordeditor/openeditor.h"
#include "recordeditor/save.h"
#include "requirement/fromdaymenu.h"
#include "requirement/replacement.h"
#include "shell/combo.h"
#include "shell/combotypeahead.h"
#include "shell/guard.h"
#include "shell/listcodes.h"
#include "shell/listview.h"
#include "shell/mainwindow.h"
#include "shell/windows.h"
#include "stock/workcopy.h"
#include "shell/startupsettings.h"

#include <QCheckBox>
#include <utility>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

namespace requirement {

namespace {

constexpr double kTwipsPerPixel = 15;
// Positions and sizes are written in twips, 15 to the pixel: 315 twips give 21 pixels, and 10
// twips give 1, since 0.67 rounds up. An exact half goes to the even neighbour, so 7.5 twips give
// 0 and 22.5 give 2.
int px(double twips) { return int(dao::roundHalfEven(twips / kTwipsPerPixel)); }
double twips(int pixels) { return pixels * kTwipsPerPixel; }

// The grid's fixed parts: the row kept out of sight, the meals' (or categories') and the dishes'
// headings; the products' (or eaters') labels. The first dish's amounts stand in column 2.
constexpr int kHeadingRows = 3;
constexpr int kLabelColumns = 1;
// Dish columns go in steps of two from here: 2, 4, 6 and so on. The odd columns between them are
// hidden by SetupGrid, so a loop over visible figures has to step by two as well.
constexpr int kFirstDishColumn = 2;

// ref compares this with the text shown in Cm1 to decide whether the product list may take the
// focus, so it has to match the wording of that box's entry exactly.
const QString kAllEaters = QStringLiteral("Все довольствующиеся");
const QString kSettingSection = QStringLiteral("User");
const QString kAllDishesKey = QStringLiteral("bludo_prod");

// The window factory receives only an int, so the opening's data travel through this slot. It
// holds one opening at a time: OpenRequirementEditor fills it and TakeRequirementOpening empties
// it.
EditorOpening& pendingOpening() {
    static EditorOpening opening;
    return opening;
}

// Dereferences the global connection without a check. The entry points that can run without a
// database, namely the factory, resizeEvent and Form_Unload, test database::Db before they get
// here.
dao::Database& db() { return *database::Db; }

// The editors follow the activation of their frames in the main window's document area.
void followActivation(QMdiSubWindow* frame) {
    // Remembers the last activated frame, whatever window it holds. Qt also signals a null frame
    // when no subwindow is active. That is skipped without clearing the memory, so coming back to
    // the same editor does not recalculate its balances, while coming back from another document
    // does. QPointer turns null when the frame is destroyed, so a new frame at the same address is
    // not taken for the old one.
    static QPointer<QMdiSubWindow> last;
    if (!frame || frame == last) return;
    last = frame;
    if (auto* window = qobject_cast<frmHPos*>(frame->widget())) shell::RunGuarded([window] { window->Form_Activate(); });
}

void watchDocumentArea() {
    shell::frmMain* main = shell::frmMain::instance();
    if (!main) return;
    QMdiArea* area = main->mdiArea();
    // The mark is kept as a property on the area itself, so the signal is connected once per area
    // however many editors are opened. A second connection would call followActivation twice for
    // one activation.
    static const char kWatched[] = "requirementEditorsWatched";
    if (area->property(kWatched).toBool()) return;
    area->setProperty(kWatched, true);
    QObject::connect(area, &QMdiArea::subWindowActivated, area, followActivation);
}

const QString kMealCaption = QStringLiteral("Прием пищи:");
const QString kCategoryCaption = QStringLiteral("Категория блюда:");

// A line of the panel: its caption, the value it shows first, and where its labels are kept.
struct PanelLine {
    QString caption;
    QString value;
    // The address of the window's own label pointer, which placePanelLines fills in. It is written
    // without a check and must not be null, whereas captionLabel may be.
    QLabel** valueLabel;
    QLabel** captionLabel = nullptr;
};

// The panel's lines one under another, their captions in a column as wide as the longest caption
// (the meal's line may read "Категория блюда:" instead), their values beside it.
void placePanelLines(QGroupBox* frame, std::initializer_list<PanelLine> lines) {
    constexpr int kLineTwips = 240, kFirstTop = 360, kCaptionLeft = 120, kValueGap = 225;
    const QFontMetrics fm = frame->fontMetrics();
    // The category caption is measured beforehand even though the line starts with the meal's
    // caption, because ref swaps the text later without moving any label.
    int column = std::max(px(2535), fm.horizontalAdvance(kCategoryCaption) + 2);
    for (const PanelLine& line : lines) column = std::max(column, fm.horizontalAdvance(line.caption) + 2);
    // The first line starts at 360 twips and each next one 240 lower. The eighth therefore starts
    // at 2040 and ends at 2280, exactly the height createControls gives the panel, so a ninth line
    // would need a taller frame.
    int top = kFirstTop;
    for (const PanelLine& line : lines) {
        auto* c = new QLabel(line.caption, frame);
        c->setGeometry(px(kCaptionLeft), px(top), column, px(kLineTwips));
        if (line.captionLabel) *line.captionLabel = c;
        *line.valueLabel = new QLabel(line.value, frame);
        (*line.valueLabel)->setGeometry(c->geometry().right() + 1 + px(kValueGap), px(top), px(4800), px(kLineTwips));
        top += kLineTwips;
    }
}

// The journal of menu-requirements, opened or brought forward.
void showJournal() {
    shell::ShowListWindow(shell::ListCodeMenuReqJournal, false);
}

}  // namespace

// Passes the opening to the factory through the pending slot and then looks at what is left there.
// An empty slot, with copy id 0, means that the factory took the opening and kept it. A copy id
// still present means that the construction failed, and the working copy is deleted here because
// no window exists to remove it on closing.
bool OpenRequirementEditor(const EditorOpening& opening, bool hidden) {
    pendingOpening() = opening;
    shell::ShowListWindow(shell::ListCodeMenuReq, hidden);
    // An editor that could not open handed its opening back.
    const EditorOpening left = TakeRequirementOpening();
    if (left.copy.workCopyId == 0) return true;
    if (database::Db) DeleteRequirementCopy(*database::Db, left.copy.workCopyId);
    return false;
}

// Reading and clearing are one step, so the same working copy cannot be given to two editors.
EditorOpening TakeRequirementOpening() { return std::exchange(pendingOpening(), EditorOpening{}); }

// The expense that a handed-over copy's balances leave out: that of the day menu's approved requirement.
static long long handedExpenseToExclude(dao::Database& db, long long dayMenuId) {
    // Only a requirement with status -1 counts. If the day menu has several, the one with the
    // lowest IDM is taken, so that the answer does not depend on the order of the rows.
    const QVariant expense = db.scalar(QStringLiteral("SELECT r.id_ex FROM menutr AS r JOIN menutm AS m ON m.IDM = r.IDM "
                                                      "WHERE m.ID_day_menu = ?1 AND r.status = -1 ORDER BY r.IDM LIMIT 1"),
                                       {dayMenuId});
    // No such requirement and an expense id of 0 both become -1, the value that stands for no
    // expense to leave out.
    return expense.isNull() || expense.toLongLong() == 0 ? -1 : expense.toLongLong();
}

// An editor that fails to open hands its opening back, so that OpenRequirementEditor removes the
// copy and knows that no editor opened.
void RegisterRequirementEditor() {
    shell::RegisterWindowFactory(shell::WindowKind::MenuReqEditor, [](int) -> shell::ChildWindow* {
        EditorOpening opening = TakeRequirementOpening();
        if (opening.copy.workCopyId == 0 || !database::Db) return nullptr;
        frmHPos* window = nullptr;
        try {
            // Stands inside the try block so that a failing query also hands the opening back,
            // just as a failing constructor does.
            if (opening.fromDayMenu) opening.copy.expenseToExclude = handedExpenseToExclude(db(), opening.dayMenuId);
            window = new frmHPos(opening);
        } catch (...) {
            pendingOpening() = opening;
            throw;
        }
        watchDocumentArea();
        return window;
    });
}

frmHPos::frmHPos(const EditorOpening& opening, QWidget* parent)
    : QWidget(parent), shell::ChildWindow(shell::WindowKind::MenuReqEditor, shell::ListCodeMenuReq) {
    setObjectName(QStringLiteral("frmHPos"));
    // The controls must exist before the load, which fills the boxes and ends with a full refresh
    // of the grid and the panel.
    createControls();
    Form_Load(opening);
}

frmHPos::~frmHPos() = default;

void frmHPos::createControls() {
    resize(px(12810), px(5070));
    // The tool bar comes first because the strip's left edge is worked out from its width.
    createToolbar();

    // The strip lies over the tool bar to the right of its buttons, however wide their pictures are.
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("Рамка4"));
    strip->setGeometry(std::max(px(1440), Toolbar1->width() + px(60)), px(10), px(8295), px(400));
    // Laid out in a row, so that the eater type's list is as wide as its longest entry.
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(px(120), 0, 0, 0);
    Cm1 = new QComboBox(strip);
    Cm1->setEditable(true);
    Cm1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* label16 = new QLabel(QStringLiteral("Сумма:"), strip);
    SummText = new QLineEdit(QStringLiteral("0"), strip);
    SummText->setFixedWidth(px(1455));
    SummText->setToolTip(QStringLiteral("Общая сумма меню-требования по фактической стоимости\nпродуктов\n"));
    label16->setToolTip(SummText->toolTip());
    Command1 = new QPushButton(QStringLiteral("Сохранить и закрыть"), strip);
    for (QWidget* w : std::initializer_list<QWidget*>{Cm1, label16, SummText, Command1}) row->addWidget(w);
    row->addStretch();
    connect(Command1, &QPushButton::clicked, this, shell::Guarded([this] { Command1_Click(); }));

    CmdS = new QComboBox(this);
    CmdS->setEditable(true);
    CmdS->setToolTip(QStringLiteral("Выберите тип групп"));
    CmdS->setGeometry(0, px(360), px(1920), px(315));
    Cm2 = new QComboBox(this);
    Cm2->setEditable(true);
    Cm2->setToolTip(QStringLiteral("Выберите тип групп"));
    Cm2->setGeometry(0, px(720), px(1920), px(315));
    for (QComboBox* box : {Cm1, Cm2, CmdS}) shell::InstallComboTypeAhead(box);
    // The eater type's box shares the handler of the group box: a change in either rebuilds the
    // product list first and then the grid.
    connect(Cm1, &QComboBox::currentIndexChanged, this, shell::Guarded([this] { Cm2_Click(); }));
    connect(Cm2, &QComboBox::currentIndexChanged, this, shell::Guarded([this] { Cm2_Click(); }));
    connect(CmdS, &QComboBox::currentIndexChanged, this, shell::Guarded([this] { CmdS_Click(); }));
    // The filter catches key releases in Cm1 and the Enter key in Cm2; eventFilter tells the two
    // boxes apart by their pointers.
    Cm1->installEventFilter(this);
    Cm2->installEventFilter(this);

    List1 = new QTreeWidget(this);
    List1->setColumnCount(2);
    List1->setHeaderHidden(true);
    List1->setRootIsDecorated(false);
    List1->setGeometry(0, px(1080), px(1815), px(3375));
    connect(List1, &QTreeWidget::currentItemChanged, this, shell::Guarded([this] { List1_Click(); }));

    Check1 = new QCheckBox(QStringLiteral("Показать все блюда"), this);
    Check1->setToolTip(QStringLiteral("Показывать все блюда, либо только блюда с выбранным продуктом"));
    Check1->setGeometry(px(120), px(4560), px(1695), px(435));
    connect(Check1, &QCheckBox::toggled, this, shell::Guarded([this] { Check1_Click(); }));

    HF1 = new ui::FlexGrid(this);
    HF1->setGeometry(px(1920), px(480), px(3735), px(855));
    HF1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The products' names and the meals' and dishes' headings stay in view however far the
    // figures scroll.
    HF1->setFixedRows(kHeadingRows);
    HF1->setFixedCols(kLabelColumns);
    HF1->setWordWrap(true);
    HF1->installEventFilter(this);
    // While a refresh is running, the current cell may change as the grid is emptied and refilled.
    // The flag keeps the panel from being filled from a half-built grid.
    connect(HF1, &QTableWidget::currentCellChanged, this, shell::Guarded([this] {
                if (!EditorRefreshing) клик1();
            }));
    connect(HF1, &QTableWidget::cellDoubleClicked, this, shell::Guarded([this] { HF1_DblClick(); }));

    Frame1 = new QGroupBox(QStringLiteral("Информационная панель:"), this);
    Frame1->setGeometry(px(1920), px(2400), px(7815), px(2280));
    placePanelLines(Frame1, {{QStringLiteral("Продукт: "), QStringLiteral("-"), &Label2},
                             {kMealCaption, QStringLiteral("-"), &Label11, &Label6},
                             {QStringLiteral("Блюдо:"), QStringLiteral("-"), &Label1},
                             {QStringLiteral("Выход блюда:"), QStringLiteral("-"), &Label17},
                             {QStringLiteral("Тип довольствующихся:"), QStringLiteral("-"), &Label12},
                             {QStringLiteral("Количество довольствующихся:"), QStringLiteral("-"), &Label13},
                             {QStringLiteral("Остаток на складе:"), QStringLiteral("0"), &Label9},
                             {QStringLiteral("Необходимое количество:"), QStringLiteral("0"), &Label10}});
    Command2 = new QPushButton(QStringLiteral("Заменить"), Frame1);
    Command2->setGeometry(px(6120), px(1680), px(1545), px(315));
    // Starts disabled; later the state comes from panel.replaceEnabled through showPanel.
    Command2->setEnabled(false);
    connect(Command2, &QPushButton::clicked, this, shell::Guarded([this] { Command2_Click(); }));
}

// The tool bar shows every command as a picture with its tool tip, so that all of them fit its
// strip; the print menu's entries are reached from the keyboard as well (Alt+P opens it).
void frmHPos::createToolbar() {
    Toolbar1 = new QToolBar(this);
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    Toolbar1->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char* key;
        const char* tip;
        const char* icon;
        QKeySequence shortcut;
    } buttons[] = {{"keySav", "Сохранить меню-требование", "document-save", QKeySequence(Qt::CTRL | Qt::Key_S)},
                   {"keyOtm", "Обновить МТ", "view-refresh", QKeySequence()}};
    for (const auto& b : buttons) {
        QAction* a = Toolbar1->addAction(ui::commandIcon(QString::fromLatin1(b.icon)), QString::fromUtf8(b.tip));
        a->setObjectName(QString::fromUtf8(b.key));
        a->setToolTip(QString::fromUtf8(b.tip));
        a->setShortcut(b.shortcut);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);  // the shortcut works wherever the focus is in this editor, and in no other
        // The key is captured by value, since the table of buttons lives only as long as this call
        // while the connection lives as long as the action.
        const QString key = QString::fromUtf8(b.key);
        connect(a, &QAction::triggered, this, shell::Guarded([this, key] { Toolbar1_ButtonClick(key); }));
    }
    Toolbar1->addSeparator();
    // "Печать" is the bar's own command and its drop-down hangs on the button: where the bar is
    // narrower than its buttons, the overflow "»" lists the command itself, which then prints,
    // and not a widget or submenu that runs nothing.
    QAction* print = Toolbar1->addAction(ui::commandIcon(QStringLiteral("document-print")), QStringLiteral("Печать"));
    print->setObjectName(QStringLiteral("Den"));
    print->setToolTip(QStringLiteral("Печать"));
    connect(print, &QAction::triggered, this, shell::Guarded([this] { Toolbar1_ButtonClick(QStringLiteral("Den")); }));
    // The button exists only once the action has been added to the bar, so this lookup has to
    // follow addAction. The menu and the Alt+P action below both hang on it.
    Den = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(print));
    Den->setObjectName(QStringLiteral("Den"));
    Den->setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new QMenu(Den);
    const struct {
        const char* key;
        const char* caption;
    } entries[] = {{"keyDen", "Печать меню-требования"},
                   {"keyPrintPovar", "Печать меню для повара"},
                   {"keyRodM", "Печать меню с калькуляцией"},
                   {"keyRodM1", "Печать меню  без калькуляции"}};
    for (const auto& e : entries) {
        QAction* a = menu->addAction(QString::fromUtf8(e.caption));
        a->setObjectName(QString::fromUtf8(e.key));
        const QString key = QString::fromUtf8(e.key);
        connect(a, &QAction::triggered, this, shell::Guarded([this, key] { Toolbar1_ButtonMenuClick(key); }));
    }
    Den->setMenu(menu);
    Toolbar1->addSeparator();
    auto* openPrintMenu = new QAction(this);
    openPrintMenu->setObjectName(QStringLiteral("openPrintMenu"));
    openPrintMenu->setShortcut(QKeySequence(Qt::ALT | Qt::Key_P));
    openPrintMenu->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Opens the drop-down rather than printing at once, so the keyboard reaches the four print
    // entries. The print action itself runs the first of them.
    connect(openPrintMenu, &QAction::triggered, Den, &QToolButton::showMenu);
    addAction(openPrintMenu);
    Toolbar1->setGeometry(0, 0, Toolbar1->sizeHint().width(), std::max(px(360), Toolbar1->sizeHint().height()));
}

// The load fills the selectors with their signals blocked and ends with one full refresh.
void frmHPos::Form_Load(const EditorOpening& o) {
    EditorDayMenuId = o.dayMenuId;
    EditorWorkCopyId = o.copy.workCopyId;
    EditorRequirementId = o.requirementId;
    MenuReqExpenseId = o.copy.expenseToExclude;
    DayMenuTypeStatus = o.copy.dayMenuTypeStatus;
    FocusProductId = 0;
    loading_ = true;
    {
        const QSignalBlocker b1(Cm1), b2(Cm2), b3(CmdS), b4(Check1);
        const QString allDishes = settings::GetSetting(kSettingSection, kAllDishesKey);
        // An empty setting counts as switched on and is then written back as "1". Only another
        // value, such as the "0" that Check1_Click stores, leaves the box unchecked.
        const bool on = allDishes.isEmpty() || allDishes == QLatin1String("1");
        Check1->setChecked(on);
        if (on) settings::SaveSetting(kSettingSection, kAllDishesKey, QStringLiteral("1"));
        setWindowTitle(EditorCaption(db(), EditorDayMenuId, EditorWorkCopyId));
        // Comes after setWindowTitle, because the mark is part of the title and a later title
        // would wipe it out.
        if (o.copyIsNew) markChanged();
        // The list of eater types is filled for this working copy, which is why recreate has to
        // fill it again when the copy is replaced.
        shell::FillCombo(Cm1, 41, false, 0, true, EditorWorkCopyId);
        Cm1->setCurrentIndex(Cm1->count() > 0 ? 0 : -1);
        shell::FillCombo(Cm2, 40);
        Cm2->setCurrentIndex(0);
        shell::FillCombo(CmdS, 26, shell::ComboNarrowing{.StorageComboAll = true});
        selectStore();
        // Set here by hand, since Cm2's signal is blocked and Cm2_Click takes the filter from the
        // box only while the product list is not hidden.
        ListFilter = shell::comboItemData(Cm2, Cm2->currentIndex());
    }
    loading_ = false;
    Cm2_Click();
}

// The document's store, "Все склады" when it names none or one no longer there.
void frmHPos::selectStore() {
    const bool vest = WarehouseAccounting(db());
    CmdS->setVisible(vest);
    Cm2->setVisible(vest);
    // Index 0 is kept even when warehouse accounting is off and the box is hidden: ref stops with
    // the grid out of sight if either Cm2 or CmdS has no selection.
    int index = 0;
    if (vest) {
        const long long store =
            calc::num(db().scalar(QStringLiteral("SELECT IDSkl FROM menutm1 WHERE idm1 = ?1"), {EditorWorkCopyId}));
        // A store of 0 skips the search altogether, and one that is not in the list runs through
        // it without a match. Both leave index at 0.
        for (int i = 0; store != 0 && i < CmdS->count(); ++i)
            if (shell::comboItemData(CmdS, i) == store) {
                index = i;
                break;
            }
    }
    CmdS->setCurrentIndex(CmdS->count() > 0 ? index : -1);
    StoreId = shell::comboItemData(CmdS, CmdS->currentIndex());
}

void frmHPos::Check1_Click() {
    // Stored so that the next editor loads with the same choice. The refresh that follows reads
    // the check box itself, not the setting.
    settings::SaveSetting(kSettingSection, kAllDishesKey, Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    ref();
}

void frmHPos::CmdS_Click() {
    if (CmdS->currentIndex() >= 0) StoreId = shell::comboItemData(CmdS, CmdS->currentIndex());
    // Goes through the activation and not straight to the list, because the balances depend on the
    // store and must be worked out again.
    Form_Activate();
}

// Recalculates the working copy's balances for the day menu's date and the chosen store, leaving
// out the expense in MenuReqExpenseId. It then refreshes the list and the grid, in that order, so
// that they are read after the balances have been brought up to date. It runs on activation as
// well as on a change of store, since other windows may have altered the stock in between.
void frmHPos::Form_Activate() {
    if (loading_ || unloaded_) return;
    if (CmdS->currentIndex() >= 0) StoreId = shell::comboItemData(CmdS, CmdS->currentIndex());
    stock::WorkCopyBalances(db(), EditorWorkCopyId, stock::dayMenuDate(db(), EditorDayMenuId), StoreId, MenuReqExpenseId);
    Cm2_Click();
}

// There is no separate flag for unsaved edits. Code that sets a new window title has to put the
// asterisk back, or the closing will no longer know about them.
bool frmHPos::changed() const { return windowTitle().endsWith(QLatin1Char('*')); }

void frmHPos::markChanged() {
    if (!changed()) setWindowTitle(windowTitle() + QLatin1Char('*'));
}

void frmHPos::dropMark() {
    if (changed()) setWindowTitle(windowTitle().chopped(1));
}

// --- the product list ---

void frmHPos::FillProductList() {
    // The rows are kept in listRows while the tree gets only the name, the colour and the
    // product's id. The id is stored in column 1 under UserRole, where Cm2_Click and List1_Click
    // look for it.
    listRows = ProductListRows(db(), EditorWorkCopyId, ListFilter, WarehouseAccounting(db()));
    const QSignalBlocker block(List1);
    List1->clear();
    for (const ProductListRow& row : listRows) {
        auto* item = new QTreeWidgetItem(List1, {QString(), row.name});
        item->setData(1, Qt::UserRole, row.productId);
        if (row.colour == ListColour::Red) item->setForeground(1, QColor(255, 0, 0));
        if (row.colour == ListColour::Magenta) item->setForeground(1, QColor(255, 0, 255));
    }
    List1->setColumnWidth(0, px(10));
}

// Rebuilds the product list while keeping the selection, then refreshes the grid. FocusProductId,
// set after an edit or a replacement, takes precedence over the product selected before. If the
// earlier selection has vanished, the first row is chosen. If a product asked for through
// FocusProductId is not in the list, nothing is chosen and listProductId becomes 0.
void frmHPos::Cm2_Click() {
    if (loading_) return;
    EditorRefreshing = true;
    if (List1->isVisibleTo(this) && Cm2->currentIndex() >= 0) ListFilter = shell::comboItemData(Cm2, Cm2->currentIndex());
    const qint64 wanted = FocusProductId != 0 ? FocusProductId : listProductId;
    FillProductList();
    QTreeWidgetItem* chosen = nullptr;
    for (int i = 0; i < List1->topLevelItemCount() && !chosen; ++i)
        if (List1->topLevelItem(i)->data(1, Qt::UserRole).toLongLong() == wanted) chosen = List1->topLevelItem(i);
    if (!chosen && FocusProductId == 0 && List1->topLevelItemCount() > 0) chosen = List1->topLevelItem(0);
    // The request holds for one refresh only; the next one goes back to the product in
    // listProductId.
    FocusProductId = 0;
    {
        // The blocked signal would run List1_Click and with it an extra refresh, so the id and the
        // name are copied by hand below.
        const QSignalBlocker block(List1);
        List1->setCurrentItem(chosen);
    }
    listProductId = chosen ? chosen->data(1, Qt::UserRole).toLongLong() : 0;
    listProductName = chosen ? chosen->text(1) : QString();
    EditorRefreshing = false;
    ref();
}

void frmHPos::List1_Click() {
    if (QTreeWidgetItem* item = List1->currentItem()) {
        listProductId = item->data(1, Qt::UserRole).toLongLong();
        listProductName = item->text(1);
    }
    клик1();
    if (!EditorRefreshing) ref();
}

// --- the refresh ---

GridLayout frmHPos::layoutChosen() const {
    // The first two entries of Cm1 are fixed layouts and each later one is a single eater type. No
    // selection (-1) also falls through to OneType, with selectorData giving 0 as the type.
    if (Cm1->currentIndex() == 0) return GridLayout::AllEaters;
    if (Cm1->currentIndex() == 1) return GridLayout::ByType;
    return GridLayout::OneType;
}

qint64 frmHPos::selectorData() const { return Cm1->currentIndex() < 0 ? 0 : shell::comboItemData(Cm1, Cm1->currentIndex()); }

// Rebuilds the view from the database: it empties the grid, builds the row model, shows or hides
// the controls for the chosen layout, draws, fills the panel, sizes everything and works out the
// total. EditorRefreshing stays set meanwhile, so that changes of the current cell or list row do
// not start it again. It does nothing during the load or after the closing, when the working copy
// may be gone.
void frmHPos::ref() {
    if (loading_ || unloaded_) return;
    HF1->clear();
    HF1->clearSpans();
    HF1->setRowCount(0);
    HF1->setColumnCount(0);
    HF1->hide();
    if (Cm2->currentIndex() < 0 || CmdS->currentIndex() < 0) return;
    ++refreshCount;
    EditorRefreshing = true;
    const QVariant status = db().scalar(QStringLiteral("SELECT t.status FROM type_menu AS t JOIN day_menu AS d "
                                                       "ON d.id_type_menu = t.id WHERE d.id = ?1"),
                                        {EditorDayMenuId});
    // Read again at each refresh, since the day menu's type can be changed elsewhere. Without a
    // row the value from the opening stays in force.
    if (!status.isNull()) DayMenuTypeStatus = int(calc::num(status));
    const GridLayout layout = layoutChosen();
    GridRequest request;
    request.layout = layout;
    request.copyId = EditorWorkCopyId;
    request.dayMenuTypeStatus = DayMenuTypeStatus;
    request.eaterTypeId = selectorData();
    request.eaterTypeText = Cm1->currentText();
    request.productId = listProductId;
    request.allDishes = Check1->isChecked();
    grid = BuildGrid(db(), request);

    const bool all = layout == GridLayout::AllEaters;
    const bool vest = WarehouseAccounting(db());
    Frame1->setVisible(!all);
    List1->setVisible(!all);
    Cm2->setVisible(!all && vest);
    CmdS->setVisible(!all && vest);
    Check1->setVisible(!all);
    Command2->setEnabled(false);
    Label6->setText(grid.byCategory ? kCategoryCaption : kMealCaption);
    drawGrid();

    // isHidden tells only whether the list itself was hidden above. isVisible would also be false
    // while the editor has not been shown yet, as in the first refresh during the load.
    if (List1->isHidden()) {
        panel.product = QStringLiteral("-");
        panel.stock = QStringLiteral("0");
    } else {
        клик1();
    }
    // These are reset after клик1, so a refreshed panel keeps the product and its stock but names
    // no dish or eater type until a cell is chosen. The replace button keeps the state клик1 gave
    // it, which is why Command2_Click tests for the dash.
    panel.group = panel.dish = panel.eaterType = QStringLiteral("-");
    panel.need = panel.eaters = QStringLiteral("0");
    panel.replaceEnabled = Command2->isEnabled();
    showPanel();
    if (Cm1->currentText() != kAllEaters && List1->isVisible()) List1->setFocus();
    SetupGrid();
    Form_Resize();
    HF1->show();
    showTotal();
    ui::setStatusText(QStringLiteral("Готово"));
    EditorRefreshing = false;
}

// A total that cannot be worked out is reported and left empty: 0 would pass for a true cost.
void frmHPos::showTotal() {
    try {
        SummText->setText(TotalText(RequirementTotal(db(), EditorDayMenuId, EditorWorkCopyId, StoreId, shell::settings().RoundDigits),
                                    shell::settings().RoundDigits));
    } catch (const std::exception& e) {
        SummText->clear();
        calc::ReportCalcError(e);
    }
}

void frmHPos::drawGrid() {
    // Filling the table and choosing the first cell would otherwise report changes of the current
    // cell for a grid that is only partly filled.
    const QSignalBlocker block(HF1);
    HF1->setRowCount(grid.rows);
    HF1->setColumnCount(grid.cols);
    QFont base = HF1->font();
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.cols; ++c) {
            const GridCell& cell = grid.cells[r][c];
            auto* item = new QTableWidgetItem(cell.text);
            if (cell.bold || cell.large) {
                QFont f = base;
                f.setBold(cell.bold);
                if (cell.large) f.setPointSize(12);
                item->setFont(f);
            }
            if (cell.centred) item->setTextAlignment(Qt::AlignCenter);
            // The table takes ownership of the item and deletes it on the next clear, so no
            // pointer to it may be kept across a refresh.
            HF1->setItem(r, c, item);
        }
    for (const GridSpan& s : grid.spans) HF1->setSpan(s.row, s.col, s.rowSpan, s.colSpan);
    for (int r = 0; r < grid.rows; ++r) {
        // Rows the model marks as having no height are hidden, not left out, so a table row and a
        // row of the model share the same number. CellIdsAt and the panel depend on that.
        HF1->setRowHidden(r, grid.zeroHeight[r]);
        if (r >= 2) HF1->setRowHeight(r, px(500));
    }
    HF1->setRowHeight(0, 1);
    // The editor opens on its first dish, beside the products' names, not on the totals.
    if (grid.rows > 1 && grid.cols > 0) HF1->setCurrentCell(1, grid.isAmountColumn(kFirstDishColumn) ? kFirstDishColumn : grid.cols - 1);
}

void frmHPos::SetupGrid() {
    const int extra = GridExtraWidthTwips;
    if (List1->isVisible()) {
        List1->resize(productListWidth(), List1->height());
        Cm2->resize(px(1920 + extra), Cm2->height());
        CmdS->resize(px(1920 + extra), CmdS->height());
    }
    if (grid.cols == 0) return;
    // Walks back from the last column but one in steps of two. With 7 columns it hides 5, 3 and 1,
    // leaving the labels in 0 and the figures in 2, 4 and 6. The last column therefore always
    // stays visible.
    for (int c = grid.cols - 2; c >= 1; c -= 2) HF1->setColumnHidden(c, true);
    fitColumns();
}

// The products' names show whole, as far as a fifth of the editor's width holds them; the editor
// is sized after its grid is filled, so each resize fits the column again.
void frmHPos::fitProductColumn() {
    if (grid.cols == 0) return;
    const int least = px(900 + GridExtraWidthTwips);
    const QAbstractItemView* view = HF1;  // the view's own size hint of a column, which the table hides
    // In an editor 854 pixels wide with no extra width, the column stays between 60 pixels (900
    // twips) and 170 (a fifth). The inner max matters in a very narrow window: std::clamp needs an
    // upper bound that is not below the lower one.
    HF1->setColumnWidth(0, std::clamp(view->sizeHintForColumn(0), least, std::max(least, width() / 5)));
}

// The columns of the dishes and the total take the width their headings, their meal's or
// category's name and their figures need while the grid has room for them all beside the
// products' names; in a narrower grid those that need little keep what they need and the others
// share the rest, never narrower than designed (the grid then scrolls, as it always did).
void frmHPos::fitDishColumns() {
    const int designedWidth = px(1300 + GridExtraWidthTwips);
    std::vector<int> columns, designed, needs;
    for (int c = kFirstDishColumn; c < grid.cols; c += 2) {
        columns.push_back(c);
        designed.push_back(designedWidth);
        needs.push_back(shell::CellTextWidth(HF1, c));
    }
    // The grid's room inside its frame and beside a vertical scroll bar, from its own width: the
    // viewport takes its size only when the grid is next laid out.
    const int room = HF1->width() - 2 * HF1->frameWidth() - HF1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, HF1) -
                     HF1->columnWidth(0);
    const std::vector<int> widths = shell::ShareColumnsByNeeds(room, designed, needs);
    // The shared width may come out below the designed one. With no extra width the design is 1300
    // twips, or 87 pixels, so a share of 70 is raised to 87 and the grid scrolls.
    for (size_t i = 0; i < columns.size(); ++i) HF1->setColumnWidth(columns[i], std::max(designedWidth, widths[i]));
}

void frmHPos::fitColumns() {
    if (grid.cols == 0) return;
    // Must come first, because fitDishColumns subtracts the width of column 0 to find the room
    // left for the dishes.
    fitProductColumn();
    fitDishColumns();
}

// The product list shows its names whole, and the check box under it its caption, as far as a
// quarter of the editor's width holds them.
int frmHPos::productListWidth() const {
    const int least = px(1665 + GridExtraWidthTwips);
    const QAbstractItemView* view = List1;  // the view's own size hint of a column, which the tree hides
    const int names = List1->columnWidth(0) + view->sizeHintForColumn(1) + 2 * List1->frameWidth() +
                      List1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, List1);
    // With no extra width and an editor of 854 pixels, the list gets from 111 to 213 pixels. The
    // wider of the names and the check box's caption decides where between them.
    return std::clamp(std::max(names, Check1->sizeHint().width()), least, std::max(least, width() / 4));
}

// Lays the controls out for the current size, calculating in twips. A part whose calculated height
// or width is not positive keeps its previous geometry, so a window made very small does not
// collapse its controls.
void frmHPos::Form_Resize() {
    const double W = twips(width()), H = twips(height());
    const bool vest = WarehouseAccounting(db());
    Check1->resize(List1->width(), Check1->height());
    const double checkH = twips(Check1->height());
    if (vest) {
        const double h = H - twips(Cm2->height()) - twips(CmdS->height()) - 500 - checkH;
        if (h > 0) List1->setGeometry(0, List1->y(), List1->width(), px(h));
    } else {
        const double h = H - 500 - checkH;
        if (h > 0) List1->setGeometry(0, px(405), List1->width(), px(h));
    }
    Cm2->resize(List1->width(), Cm2->height());
    CmdS->resize(Cm2->width(), CmdS->height());
    const double frameH = twips(Frame1->height());
    if (List1->isVisibleTo(this)) {
        const double L = twips(List1->width()) + 100;
        // The space left for the grid between the top of CmdS and the panel. In a window 5070
        // twips high, with CmdS at 360 and a panel of 2280, it is 2430 twips, or 162 pixels.
        const double G = H - twips(CmdS->y()) - frameH;
        if (W - L > 0 && G > 0) {
            HF1->setGeometry(px(L), CmdS->y(), px(W - L), px(G));
            // The 360 is the top of CmdS in twips, so the panel begins where the grid ends. In the
            // same example the grid runs from 24 to 186 pixels, and the panel from 186 to 338, the
            // bottom of the window. Moving CmdS in createControls means changing this number too.
            Frame1->setGeometry(px(L), px(G + 360), px(W - L), Frame1->height());
        }
    } else if (Frame1->isVisibleTo(this)) {
        const double h = H - twips(HF1->y()) - frameH - 150;
        if (W > 10 && h > 0) {
            HF1->setGeometry(px(10), HF1->y(), px(W - 10), px(h));
            Frame1->setGeometry(px(10), HF1->y() + HF1->height(), px(W - 10), Frame1->height());
        }
    } else {
        // With the list and the panel both hidden, as in the layout of all eaters, the grid takes
        // the whole window except 150 twips at the bottom.
        const double h = H - twips(HF1->y()) - 150;
        if (W > 10 && h > 0) HF1->setGeometry(px(10), HF1->y(), px(W - 10), px(h));
    }
    // Lines the check box up with the panel's lower edge, so it has to follow the placing of the
    // panel.
    Check1->move(px(50), Frame1->y() + Frame1->height() - Check1->height());
    Command2->move(Frame1->width() - Command2->width() - px(150), Command2->y());
    const QWidget* outer = parentWidget() ? parentWidget() : this;
    // The extra width depends on the parent's size where there is one, and on the editor's own
    // size otherwise. It is set before fitColumns, which adds it to the least widths of the
    // columns.
    GridExtraWidthTwips = GridExtraWidth(twips(outer->width()));
    fitColumns();
}

void frmHPos::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Form_Resize asks the database whether warehouse accounting is on, so it needs an open
    // connection as well as a finished load.
    if (!loading_ && database::Db) shell::RunGuarded([this] { Form_Resize(); });
}

// --- the panel ---

void frmHPos::клик1() {
    PanelRequest rq;
    rq.row = HF1->currentRow();
    rq.col = HF1->currentColumn();
    rq.selectorData = Cm1->currentIndex() < 0 ? 0 : selectorData();
    rq.selectorText = Cm1->currentText();
    rq.listEmpty = List1->topLevelItemCount() == 0;
    rq.listProductId = listProductId;
    rq.listProductName = listProductName;
    rq.copyId = EditorWorkCopyId;
    rq.dayMenuId = EditorDayMenuId;
    rq.vestSkl = WarehouseAccounting(db());
    panel.replaceEnabled = Command2->isEnabled();
    panel = FillPanel(db(), grid, rq, panel);
    showPanel();
}

void frmHPos::showPanel() {
    Label2->setText(panel.product);
    Label11->setText(panel.group);
    Label1->setText(panel.dish);
    Label17->setText(panel.output);
    Label12->setText(panel.eaterType);
    Label13->setText(panel.eaters);
    Label9->setText(panel.stock);
    Label10->setText(panel.need);
    Command2->setEnabled(panel.replaceEnabled);
}

// --- editing a cell ---

void frmHPos::HF1_DblClick() {
    const int R = HF1->currentRow(), C = HF1->currentColumn();
    const int index = Cm1->currentIndex();
    const qint64 data = selectorData();
    int code = 0;
    // The eater type is passed in coded form: -1 for the layout of all eaters, 0 for the layout by
    // type, and otherwise the id of the type chosen in Cm1.
    CellIds ids = CellIdsAt(grid, R, C, index == 0 ? -1 : index == 1 ? 0 : data, listProductId);
    // Row 2 holds the dishes' headings. They open an editor only when a single eater type is
    // chosen, and the product id is cleared because the edit concerns the whole dish.
    if (R == 2 && grid.isAmountColumn(C) && index >= 2) {
        code = shell::ListCodeMenuReqDishCell;
        ids.product = 0;
    } else if (R > 2 && R < grid.rows - 2 && grid.isAmountColumn(C) && !grid.text(R, C).isEmpty()) {
        code = shell::ListCodeMenuReqProductCell;
    }
    qint64 productId = 0;
    if (code != 0) {
        productId = ids.product;
        recordeditor::EditorRequest request{.listCode = code, .DayMenuTypeStatus = DayMenuTypeStatus};
        request.grid = {.eaterTypeId = ids.eaterType,
                        .dishId = ids.dish,
                        .mealId = grid.byCategory ? 0 : ids.group,
                        .productId = ids.product,
                        .copyId = EditorWorkCopyId,
                        .menuStatus = DayMenuTypeStatus};
        if (recordeditor::OpenRecordEditor(request, this).gridEdited) markChanged();
    }
    // Brings the list back to the edited product in the refresh below. For a dish it is 0, and the
    // product selected before stays chosen.
    FocusProductId = productId;
    if (code != 0) Cm2_Click();
}

// The dialog gets the cell by the ids of the row model and this window's own day menu, copy and
// store; its result says whether the copy changed and which product replaced.
void frmHPos::Command2_Click() {
    // After a refresh the panel names no dish although the button may still be enabled, so the
    // dialog waits until a cell has been chosen.
    if (panel.dish == QLatin1String("-")) return;
    const int index = Cm1->currentIndex();
    const CellIds ids = CellIdsAt(grid, HF1->currentRow(), HF1->currentColumn(), index == 0 ? -1 : index == 1 ? 0 : selectorData(),
                                  listProductId);
    ReplaceCtx ctx;
    ctx.productId = ids.product;
    ctx.dishId = ids.dish;
    ctx.groupId = ids.group;
    ctx.eaterTypeId = ids.eaterType;
    ctx.eaterCount = int(dao::roundHalfEven(dao::val(panel.eaters)));
    ctx.balanceText = panel.stock;
    ctx.needText = panel.need;
    ctx.dayMenuId = EditorDayMenuId;
    ctx.ReplaceDayMenuDate = stock::dayMenuDate(db(), EditorDayMenuId);
    ctx.copyId = EditorWorkCopyId;
    ctx.dayMenuTypeStatus = DayMenuTypeStatus;
    ctx.storeId = StoreId;
    ctx.expenseToExclude = MenuReqExpenseId;
    const ReplaceResult result = ReplacementDialog().run(ctx);
    if (result.changed) {
        markChanged();
        // The list then moves to the product that came in place of the old one. If nothing
        // changed, the refresh below keeps the present selection.
        FocusProductId = result.productId;
    }
    Cm2_Click();
}

bool frmHPos::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter edits the current cell just as a double click does. The key is consumed, so the
        // table does not handle it as well.
        if (watched == HF1 && enter) {
            shell::RunGuarded([this] { HF1_DblClick(); });
            return true;
        }
        if (watched == Cm2 && enter && key->modifiers() == Qt::NoModifier) {
            if (List1->isVisible()) List1->setFocus();
            return true;
        }
    }
    // Cm1 can be typed into, and the refresh passes its text on along with its index. The grid is
    // therefore rebuilt on each key release, not only when the selected entry changes.
    if (event->type() == QEvent::KeyRelease && watched == Cm1) shell::RunGuarded([this] { ref(); });
    return QWidget::eventFilter(watched, event);
}

// --- commands ---

RequirementPrintContext frmHPos::printContext() const {
    return {EditorDayMenuId, EditorRequirementId, DayMenuTypeStatus, StoreId};
}

void frmHPos::save(bool approved, bool updateDayMenu, bool keepStatuses) {
    SaveArgs args;
    args.dayMenuId = EditorDayMenuId;
    args.workCopyId = EditorWorkCopyId;
    args.requirementId = EditorRequirementId;
    // The cost is read back from the text of the total, so the document stores the sum as the
    // window shows it, rounding included.
    args.cost = ReadSumText(SummText->text());
    args.approved = approved;
    args.updateDayMenu = updateDayMenu;
    args.keepStatuses = keepStatuses;
    args.storeId = StoreId;
    SaveRequirement(db(), args);
    // SaveRequirement may change the id in args. It is kept so that later saves, postings, prints
    // and the check in storedApproved refer to the same stored requirement.
    EditorRequirementId = args.requirementId;
}

bool frmHPos::post() {
    PostRequest request{EditorDayMenuId, EditorWorkCopyId, EditorRequirementId, ReadSumText(SummText->text()), StoreId,
                        MenuReqExpenseId};
    const bool posted = PostRequirement(db(), request);
    // Taken over only when the posting went through; a refused one leaves the window on its
    // earlier requirement.
    if (posted) EditorRequirementId = request.requirementId;
    return posted;
}

// A posted requirement closes without asking and shows the expense journal; nothing of the window
// is touched after the closing.
void frmHPos::closeAfterPosting() {
    // Set before the closing, because closeChildWindow leads to Form_Unload, which then skips its
    // question and only removes the working copy.
    closedByPosting_ = true;
    shell::closeChildWindow(this);
    showJournal();
}


// Runs a save or posting with the mark dropped. The window may be released by its closing:
// nothing of it is touched after that. One that fails stored nothing: the mark comes back, so that
// the closing still asks instead of dropping the copy with the edits.
void frmHPos::saveDroppingMark(const std::function<void(bool hadMark)>& work) {
    // Watches whether the window outlives the work, since the closing inside it may delete the
    // window before an exception arrives here.
    const QPointer<frmHPos> self(this);
    const bool hadMark = changed();
    // Dropped before the work and not after it: a closing inside the work reads the mark in
    // Form_Unload and would otherwise treat the edits as unsaved.
    dropMark();
    try {
        work(hadMark);
    } catch (...) {
        if (self) keepMarkAfterFailure(hadMark);
        throw;
    }
}

void frmHPos::keepMarkAfterFailure(bool hadMark) {
    // Cleared here because the exception skips the line in Command1_Click that would do it. A
    // later closing would otherwise still count as part of a save.
    closingBySave_ = false;
    if (hadMark && !changed()) markChanged();
}

// Asks once, then stores and closes. With warehouse accounting, Yes posts the requirement and No
// saves it unapproved; without it, Yes saves it as approved and No as not approved. The window
// stays open only if the posting is refused or something throws. closingBySave_ tells the closing
// decision that a save is under way.
void frmHPos::Command1_Click() {
    const QPointer<frmHPos> self(this);
    closingBySave_ = true;
    saveDroppingMark([this](bool hadMark) {
        const bool vest = WarehouseAccounting(db());
        const bool yes = ui::msgBox(vest ? kPostQuestion : kApproveQuestion, ui::YesNo | ui::Question) == ui::Yes;
        if (vest && yes) {
            if (post()) {
                closeAfterPosting();
            } else if (hadMark) {
                markChanged();  // nothing was stored
            }
        } else {
            save(!vest && yes, true, false);
            shell::closeChildWindow(this);
        }
    });
    // The window may already be gone by now, so the flag is touched only through the guarded
    // pointer.
    if (self) closingBySave_ = false;
}

// Unlike Command1_Click, this saves first in either case and then posts if the answer was Yes
// under warehouse accounting. The window closes only after a successful posting. If the posting is
// refused, the mark stays dropped, because the save before it has already stored the edits.
void frmHPos::saveCommand() {
    saveDroppingMark([this](bool) {
        const bool vest = WarehouseAccounting(db());
        const bool yes = ui::msgBox(vest ? kPostQuestion : kApproveQuestion, ui::YesNo | ui::Question) == ui::Yes;
        save(!vest && yes, true, false);
        if (vest && yes && post()) closeAfterPosting();
    });
}

// Throws away the working copy with its edits and builds a new one from the day menu. Both the
// copy's id and the expense to leave out must be replaced together, as the balances are calculated
// from the pair.
void frmHPos::recreate() {
    if (ui::msgBox(kRecreateQuestion, ui::YesNo | ui::Question) != ui::Yes) return;
    DeleteRequirementCopy(db(), EditorWorkCopyId);
    const CopyInfo info = NewRequirementFromDayMenu(db(), EditorDayMenuId, StoreId);
    EditorWorkCopyId = info.workCopyId;
    MenuReqExpenseId = info.expenseToExclude;
    {
        const QSignalBlocker block(Cm1);
        const int index = Cm1->currentIndex();
        shell::FillCombo(Cm1, 41, false, 0, true, EditorWorkCopyId);
        // The new copy may have fewer eater types, so the old position is limited to the last
        // entry: position 5 in a list of 4 becomes 3.
        Cm1->setCurrentIndex(std::min(index, Cm1->count() - 1));
    }
    Cm2_Click();
    // The new copy has not been stored yet, so the closing has to treat it as an unsaved change.
    if (!windowTitle().contains(QLatin1Char('*'))) markChanged();
}

void frmHPos::Toolbar1_ButtonClick(const QString& key) {
    if (key == QLatin1String("keyOtm")) recreate();
    else if (key == QLatin1String("keySav")) saveCommand();
    else if (key == QLatin1String("Den")) bPrint_Click(0);
}

void frmHPos::bPrint_Click(int kind) { PrintRequirement(db(), kind, printContext()); }

void frmHPos::Toolbar1_ButtonMenuClick(const QString& key) {
    // Starts as a print with costing. Only the keyRodM1 entry switches that off, and it then asks
    // whether the cost should still be shown.
    DayMenuPrintRequest request{EditorDayMenuId, EditorWorkCopyId, true, false};
    if (key == QLatin1String("keyDen")) {
        bPrint_Click(0);
    } else if (key == QLatin1String("keyPrintPovar")) {
        bPrint_Click(1);
    } else if (key == QLatin1String("keyRodM")) {
        PrintDayMenu(db(), request);
    } else if (key == QLatin1String("keyRodM1")) {
        request.withoutCosting = true;
        request.withCost = ui::msgBox(kMenuCostQuestion, ui::YesNo | ui::Question) == ui::Yes;
        PrintDayMenu(db(), request);
    }
}

// Saves without asking and without approving; the day menu is updated only when warehouse
// accounting is off. The mark is dropped after the save, so an exception leaves it in place.
void frmHPos::QuickSaveRequirement() {
    save(false, !WarehouseAccounting(db()), false);
    dropMark();
}

// --- closing ---

bool frmHPos::storedApproved() {
    // Reads the stored document and not the window's state, as a requirement may have been
    // approved by an earlier save. Status -1 means approved.
    return calc::num(db().scalar(QStringLiteral("SELECT status FROM menutr WHERE idm = ?1"), {EditorRequirementId})) == -1;
}

void frmHPos::runClosingAction(CloseAction action) {
    switch (action) {
    case CloseAction::Nothing: break;
    case CloseAction::Post:
        // Does not use closeAfterPosting, because the window is already closing and must not be
        // asked to close again.
        if (post()) showJournal();
        break;
    // Differs from the next action only in leaving the day menu as it is.
    case CloseAction::SaveKeepMenu: save(false, false, false); break;
    case CloseAction::SaveNotApproved: save(false, true, false); break;
    case CloseAction::SaveApproved: save(true, true, false); break;
    }
}

// The closing asks by the decision table and ends by removing the working copy. A save chosen
// there that fails keeps the window open with its mark: the copy holds the edits.
bool frmHPos::Form_Unload() {
    // A second call returns at once, so the question is asked and the copy deleted only once.
    if (unloaded_) return true;
    if (!database::Db) return unloaded_ = true;
    if (!closedByPosting_) {
        // Remembered outside the guarded block, which drops the mark before it asks. Without this
        // the failure branch could not tell that there were edits to keep.
        const bool mark = changed();
        const bool done = shell::RunGuarded([this, mark] {
            const ClosingStep step = ClosingDecision(WarehouseAccounting(db()), mark, closingBySave_, storedApproved());
            if (mark) dropMark();
            if (step.question.isEmpty()) return;
            const int answer = ui::msgBox(step.question, step.buttons | ui::Question);
            runClosingAction(answer == ui::Yes ? step.yes : answer == ui::No ? step.no : step.cancel);
        });
        // Only a failure with unsaved edits keeps the window open. Without a mark there is nothing
        // to lose, and the closing goes on.
        if (!done && mark) {
            keepMarkAfterFailure(true);
            return false;
        }
    }
    // Set before the copy is removed, so that an activation or refresh arriving afterwards does
    // not read a copy that no longer exists.
    unloaded_ = true;
    shell::RunGuarded([this] { DeleteRequirementCopy(db(), EditorWorkCopyId); });
    return true;
}

void frmHPos::closeEvent(QCloseEvent* event) {
    if (Form_Unload()) event->accept();
    else event->ignore();
}

}  // namespace requirement
