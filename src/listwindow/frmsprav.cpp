#include "listwindow/frmsprav.h"

#include "database/access.h"
#include "database/menutype.h"
#include "listwindow/addedcard.h"
#include "listwindow/detailevents.h"
#include "listwindow/dispatch.h"
#include "listwindow/events.h"
#include "listwindow/filter.h"
#include "listwindow/geometry.h"
#include "listwindow/keys.h"
#include "listwindow/refresh.h"
#include "listwindow/services.h"
#include "platform/dao/dao.h"
#include "platform/settings/settings.h"
#include "platform/ui/datebox.h"
#include "platform/ui/icons.h"
#include "platform/ui/status.h"
#include "shell/combo.h"
#include "shell/combotypeahead.h"
#include "shell/guard.h"
#include "shell/listcodes.h"
#include "shell/listview.h"
#include "shell/mainwindow.h"
#include "listwindow/search.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidgetAction>

#include <algorithm>
#include <numeric>
#include <utility>

namespace listwindow {

namespace {

constexpr int kToolbarTwips = 400;  // the tool bar's height the list positions count from

double twipsPerPixel(const QWidget* w) { return 1440.0 / std::max(1, w->logicalDpiX()); }
int toPixels(const QWidget* w, double twips) { return int(dao::roundHalfEven(twips / twipsPerPixel(w))); }
int toTwips(const QWidget* w, int pixels) { return int(dao::roundHalfEven(pixels * twipsPerPixel(w))); }

QTime secondsOf(const QDateTime& t) {
    const QTime time = t.time();
    return QTime(time.hour(), time.minute(), time.second());
}

QTime clockTime() { return secondsOf(Services().now()); }
QDate today() { return Services().now().date(); }

void setMenuItem(const char* name, bool visible, bool enabled) {
    if (shell::frmMain* main = shell::frmMain::instance()) {
        QAction* item = main->menuItem(QString::fromLatin1(name));
        item->setVisible(visible);
        item->setEnabled(enabled);
    }
}

void enableMenuItem(const char* name, bool enabled) {
    if (shell::frmMain* main = shell::frmMain::instance()) main->menuItem(QString::fromLatin1(name))->setEnabled(enabled);
}

void showActionsMenu(bool shown) {
    if (shell::frmMain* main = shell::frmMain::instance()) main->menuItem(QStringLiteral("mnuDeySpr"))->setVisible(shown);
}

// The id in a row's last column.
bool rowKey(const QTreeWidgetItem* row, long long* id) {
    const int last = row->treeWidget()->columnCount() - 1;
    bool ok = false;
    const double value = dao::parseNumber(row->text(last), &ok);
    if (ok) *id = qint64(value);
    return ok;
}

// A looked-up value, or none when the query found no row (GetFieldValue's empty text).
bool lookUp(const QString& sql, const QString& field, const QVariantList& params, QVariant* value) {
    *value = database::GetFieldValue(sql, field, params);
    return !(value->typeId() == QMetaType::QString && value->toString().isEmpty());
}

// The list windows come to the front through the main window's document area: the activation runs
// when another child window becomes the active one, not when the program regains the focus after
// a message box or a dialog, which would run it again after every box it shows.
void followActivation(QMdiSubWindow* frame) {
    static QPointer<QMdiSubWindow> last;
    if (!frame || frame == last) return;
    const QPointer<QMdiSubWindow> previous = last;
    last = frame;
    if (previous)
        if (auto* window = qobject_cast<frmSprav*>(previous->widget())) shell::RunGuarded([window] { window->Form_Deactivate(); });
    if (auto* window = qobject_cast<frmSprav*>(frame->widget())) shell::RunGuarded([window] { window->Form_Activate(); });
}

void watchDocumentArea() {
    shell::frmMain* main = shell::frmMain::instance();
    if (!main) return;
    QMdiArea* area = main->mdiArea();
    static const char kWatched[] = "listWindowsWatched";
    if (area->property(kWatched).toBool()) return;
    area->setProperty(kWatched, true);
    QObject::connect(area, &QMdiArea::subWindowActivated, area, followActivation);
}

}  // namespace

frmSprav::frmSprav(int listCode) : ChildWindow(shell::WindowKind::ListWindow, listCode) {
    setObjectName(QStringLiteral("frmSprav"));
    createControls();
    ConnectListEvents(*this);
    ConnectDetailEvents(*this);
    InstallListKeys(*this);
    watchDocumentArea();
    Form_Load();
}

frmSprav::~frmSprav() = default;

// --- load ---

void frmSprav::createControls() {
    Toolbar1 = new QToolBar(this);
    Toolbar1->setIconSize(QSize(16, 16));
    Рамка4 = new QFrame(this);
    auto* filterRow = new QHBoxLayout(Рамка4);
    filterRow->setContentsMargins(0, 0, 0, 0);
    Cm1 = new QComboBox(Рамка4);
    shell::InstallComboTypeAhead(Cm1);
    Cm1->installEventFilter(this);
    DTPicker2 = new ui::DateBox(Рамка4);
    DTPicker3 = new ui::DateBox(Рамка4);
    DTPicker2->setToolTip(QStringLiteral("Начало периода"));
    DTPicker3->setToolTip(QStringLiteral("Конец периода"));
    filterRow->addWidget(Cm1);
    filterRow->addWidget(DTPicker2);
    filterRow->addWidget(DTPicker3);
    createToolbar();

    Спр = new QTreeWidget(this);
    Спр2 = new QTreeWidget(this);
    for (QTreeWidget* list : {Спр, Спр2}) {
        list->setRootIsDecorated(false);
        list->setUniformRowHeights(true);
        list->setAllColumnsShowFocus(true);
        list->setColumnCount(0);
        list->header()->setMinimumSectionSize(0);  // key columns are 0 wide
        // The key column stands last: stretching it would show the ids.
        list->header()->setStretchLastSection(false);
    }
    Спр2->hide();
    TS = new QTabBar(this);
    Frame1 = new QFrame(this);
    Справ = new QTreeWidget(Frame1);
    Справ->setRootIsDecorated(false);
    Справ->header()->setMinimumSectionSize(0);
    Справ->header()->setStretchLastSection(false);
    Check1 = new QCheckBox(QStringLiteral("Рассчитать стоимость"), Frame1);
    // The scopes of the plan-menu analysis; the analysis writes the captions of the day and the meal.
    static const struct {
        const char *key, *caption, *tip;
    } kTabs[] = {
        {"Toolsplan", "План-меню", "Показатели за весь период плана-меню"},
        {"Toolspland", "", "Показатели за выбранный день плана-меню"},
        {"Toolsplanp", "", "Показатели за выбранный прием пищи плана-меню"},
    };
    // The tabs run down the strip at the panel's right edge, beside the frame (Form_Resize).
    TS->setShape(QTabBar::RoundedEast);
    for (const auto& tab : kTabs) {
        const int i = TS->addTab(QString::fromUtf8(tab.caption));
        TS->setTabData(i, QString::fromLatin1(tab.key));
        TS->setTabToolTip(i, QString::fromUtf8(tab.tip));
    }
    connect(TS, &QTabBar::tabBarClicked, this, shell::Guarded([this](int index) { TS_Click(index); }));
    connect(Check1, &QCheckBox::clicked, this, shell::Guarded([this] { Check1_Click(); }));

    connect(Спр, &QTreeWidget::itemClicked, this, shell::Guarded([this] { Спр_Click(); }));
    connect(Спр2, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row) {
        DetailRowIndex = Спр2->indexOfTopLevelItem(row) + 1;
    });
}

void frmSprav::createToolbar() {
    for (const ToolButtonSpec& spec : ToolbarButtons()) {
        const QString key = QString::fromLatin1(spec.key);
        QAction* action = nullptr;
        if (spec.style == ButtonStyle::Placeholder) {
            // The filter frame stands where the tool bar keeps its gap.
            auto* gap = new QWidgetAction(Toolbar1);
            gap->setDefaultWidget(Рамка4);
            action = gap;
        } else {
            action = new QAction(QString::fromUtf8(spec.tip), Toolbar1);
            action->setSeparator(spec.style == ButtonStyle::Separator);
            action->setIcon(ui::commandIcon(QString::fromLatin1(spec.icon)));
            connect(action, &QAction::triggered, this, shell::Guarded([this, key] { Toolbar1_ButtonClick(key); }));
        }
        action->setObjectName(key);
        Toolbar1->addAction(action);
        buttons_.insert(key, action);
        if (spec.style == ButtonStyle::DropDown) {
            printMenu_ = new QMenu(this);
            action->setMenu(printMenu_);
            if (auto* button = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(action)))
                button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
    for (const PrintEntrySpec& entry : PrintMenuEntries()) {
        const QString key = QString::fromLatin1(entry.key);
        QAction* action = printMenu_->addAction(QString::fromUtf8(entry.text));
        if (key.isEmpty()) {
            action->setSeparator(true);
        } else {
            printEntries_.insert(key, action);
            connect(action, &QAction::triggered, this, shell::Guarded([this, key] { Toolbar1_ButtonMenuClick(key); }));
        }
        action->setVisible(false);
    }
}

void frmSprav::applyToolbar() {
    toolbar_ = ToolbarFor(ListKind(), kDesignedComboWidth);
    for (const ToolButtonState& b : toolbar_.buttons) {
        QAction* action = buttons_.value(b.key);
        action->setVisible(b.visible);
        action->setEnabled(b.enabled);
        action->setToolTip(b.tip);
    }
    for (const QString& key : toolbar_.printEntries) printEntries_.value(key)->setVisible(true);
    Рамка4->setVisible(toolbar_.frameVisible);
    Cm1->setFixedWidth(toPixels(Cm1, toolbar_.comboWidth));
    TS->setVisible(toolbar_.planPanelVisible);
    Frame1->setVisible(toolbar_.planPanelVisible);
}

void frmSprav::connectFilter() {
    connect(Cm1, &QComboBox::currentIndexChanged, this, shell::Guarded([this] { Cm1_Click(); }));
    // A typed text that no entry begins with still selects the entry that equals it.
    connect(Cm1->lineEdit(), &QLineEdit::textEdited, this, shell::Guarded([this] {
        if (Cm1->currentIndex() >= 0) return;
        const int exact = Cm1->findText(Cm1->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (exact >= 0) Cm1->setCurrentIndex(exact);
    }));
    connect(DTPicker2, &QDateEdit::dateChanged, this, shell::Guarded([this] { ref(); }));
    connect(DTPicker3, &QDateEdit::dateChanged, this, shell::Guarded([this] { ref(); }));
}

void frmSprav::Form_Load() {
    const int kind = listCode();
    layout_ = BuildListLayout(kind, ReadLayoutContext(kind));
    setWindowTitle(shell::ListWindowCaption(kind));
    DTPicker2->setDate(today().addDays(-7));
    DTPicker3->setDate(today());
    Спр->setSelectionMode(layout_.MasterSingleSelection ? QAbstractItemView::SingleSelection
                                                        : QAbstractItemView::ExtendedSelection);
    shell::SetupListColumns(Спр, layout_.MasterCaptions, layout_.MasterAlignments);
    if (HasDetailList(kind)) shell::SetupListColumns(Спр2, layout_.DetailCaptions, layout_.DetailAlignments);
    applyToolbar();
    connectFilter();
    Form_Activate();
}

// --- activation ---

void frmSprav::Form_Activate() {
    const int kind = ListKind();
    setMenuItem("mnuDeySpr", true, true);
    enableMenuItem("mnuPoisk", true);
    enableMenuItem("mnuPoiskd", true);
    if (kind != shell::ListCodePlanMenu) ui::setStatusText(QString());
    // The load activates the window once; the document area's activation that follows the load is
    // the same opening: it neither sets the filter up again nor refreshes a list the load filled.
    const bool loading = layout_.SkipActivationRefresh;
    const bool followsLoad = std::exchange(followsLoad_, false);
    bool refreshed = false;
    if (!followsLoad && clockTime() != LastActivationTime) {
        refreshWanted_ = false;
        {
            const QScopedValueRollback<bool> settingUp(settingUpFilter_, true);
            if (const FilterSpec* filter = FilterFor(kind)) {
                shell::FillCombo(Cm1, filter->comboCode);
                Cm1->setToolTip(QString::fromUtf8(filter->tooltip));
                selectRememberedEntry();
            } else {
                Cm1->hide();
            }
            if (layout_.InitialActivationPending) {
                layout_.InitialActivationPending = false;
                setUpFilterControls();
            }
        }
        // The entry or the dates changed: the one refresh of this activation comes now, so that
        // the activation's click below finds the rows.
        if (refreshWanted_) {
            refreshWanted_ = false;
            ref();
            refreshed = true;
        }
        activationClick_ = true;
        Спр_Click();
        activationClick_ = false;
    }
    // The planned days are checked once the window is up, not also during its load, so that a
    // menu type without days asks for their number once.
    long long menuType = 0;
    if (kind == shell::ListCodeDays && !layout_.SkipActivationRefresh && filterId(&menuType)) {
        if (Services().CreatePlanDays) Services().CreatePlanDays(menuType);
    }
    if (isOneOf(kind, {shell::ListCodeExpense, shell::ListCodeReceipt, shell::ListCodeSpisanie, shell::ListCodeOrders})) {
        setTabOrder(DTPicker2, DTPicker3);
        setTabOrder(DTPicker3, Спр);
        DTPicker2->setFocus();
    }
    if (!layout_.SkipActivationRefresh) {
        if (kind == shell::ListCodePlanMenu) {
            run(Services().AnalysePlanMenu, *this);
            buttons_.value(QStringLiteral("keyUp"))
                ->setToolTip(QStringLiteral("Переместить блюдо вверх в пределах текущего приема пищи/категории блюд"));
            buttons_.value(QStringLiteral("keyDown"))
                ->setToolTip(QStringLiteral("Переместить блюдо вниз в пределах текущего приема пищи/категории блюд"));
        }
        if (!refreshed && !(followsLoad && loadRefreshed_)) ref();
        reselectRows();
        if (addedCardRow_) selectAddedCardRow();
    }
    layout_.SkipActivationRefresh = false;
    if (loading) {
        followsLoad_ = true;
        loadRefreshed_ = refreshed;
    }
    if (jump()) selectJumpTarget();
    if (kind == shell::ListCodePlanMenu) {
        run(Services().LockPlanMenuEditing, *this);
    } else {
        for (const char* item : {"mnuDS1", "mnuDS2", "mnuDS3", "mnuDS4"}) enableMenuItem(item, true);
    }
    LastActivationTime = clockTime();
}

void frmSprav::Form_Deactivate() {
    showActionsMenu(false);
    if (FilterFor(ListKind()))
        settings::SaveSetting(QStringLiteral("User"), RememberedFilterKey(ListKind()), QString::number(Cm1->currentIndex()));
}

void frmSprav::setUpFilterControls() {
    const FilterControls controls = FilterControlsFor(ListKind());
    Cm1->setVisible(controls.combo);
    DTPicker2->setVisible(controls.periodStart);
    DTPicker3->setVisible(controls.periodEnd);
    if (ShowsBalanceDate(ListKind())) {
        DTPicker2->setFocus();
        DTPicker2->setDate(today());
    }
}

void frmSprav::selectRememberedEntry() {
    const QString stored =
        settings::GetSetting(QStringLiteral("User"), RememberedFilterKey(ListKind()), QStringLiteral("0"));
    Cm1->setCurrentIndex(RememberedFilterPosition(stored, Cm1->count()));
}

void frmSprav::showAddedCardCategory(long long cardId) {
    QVariant category;
    if (!FollowsAddedCard(ListKind()) ||
        !lookUp(QStringLiteral("select id_type_meal from card_recipes where id = ?1"), QStringLiteral("id_type_meal"),
                {cardId}, &category))
        return;
    const int id = shell::comboKeyNumber(category);
    for (int i = 0; i < Cm1->count(); ++i) {
        if (shell::comboItemData(Cm1, i) != id) continue;
        Cm1->setCurrentIndex(i);
        return;
    }
}

void frmSprav::reselectRows() {
    if (MasterRowIndex == 0) return;
    for (int i = 0; i < Спр->topLevelItemCount(); ++i) Спр->topLevelItem(i)->setSelected(i + 1 == MasterRowIndex);
    if (DetailRowIndex == 0 || MasterRowIndex > Спр->topLevelItemCount()) return;
    Спр->setCurrentItem(Спр->topLevelItem(MasterRowIndex - 1));
    refillDetail();
    for (int i = 0; i < Спр2->topLevelItemCount(); ++i) Спр2->topLevelItem(i)->setSelected(i + 1 == DetailRowIndex);
}

void frmSprav::selectAddedCardAtNextActivation(std::optional<long long> cardId) {
    addedCardRow_ = FollowsAddedCard(ListKind()) ? cardId : std::nullopt;
}

void frmSprav::selectAddedCardRow() {
    QVariant name;
    const bool found = lookUp(QStringLiteral("select cname from card_recipes where id = ?1"), QStringLiteral("cname"),
                              {*addedCardRow_}, &name);
    // The name is the third data column (the item's column 0 carries the sort keys).
    constexpr int kNameColumn = 3;
    for (int i = 0; found && i < Спр->topLevelItemCount(); ++i) {
        if (Спр->topLevelItem(i)->text(kNameColumn) != name.toString()) continue;
        Спр->setCurrentItem(Спр->topLevelItem(i));
        break;
    }
    ForgetAddedCard();
    run(Services().FillDetailList, *this);
}

void frmSprav::selectJumpTarget() {
    if (ListKind() == shell::ListCodeDishes) run(Services().GoToRecipeItem, *this);
    if (ListKind() != shell::ListCodeProducts) return;
    const shell::RowJump target = *jump();
    for (int i = 0; i < Cm1->count(); ++i) {
        if (shell::comboItemData(Cm1, i) != target.group) continue;
        Cm1->setCurrentIndex(i);
        break;
    }
    if (Cm1->count() > 0 && Cm1->currentIndex() < 0) Cm1->setCurrentIndex(0);
    Спр->setFocus();
    selectRowsWithKey(target.id);
}

void frmSprav::selectRowsWithKey(long long id) {
    for (int i = 0; i < Спр->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = Спр->topLevelItem(i);
        long long key = 0;
        row->setSelected(rowKey(row, &key) && key == id);
    }
}

void frmSprav::Спр_Click() {
    if (!activationClick_) {
        QTreeWidgetItem* row = Спр->currentItem();
        if (row) MasterRowIndex = Спр->indexOfTopLevelItem(row) + 1;
    }
    listwindow::Спр_Click(*this);
}

// --- filter ---

bool frmSprav::filterId(long long* id) const {
    const int index = Cm1->currentIndex();
    if (index < 0) return false;
    *id = shell::comboItemData(Cm1, index);
    return true;
}

bool frmSprav::showsDayView() const {
    return database::GetFieldValue(QStringLiteral("select galka from INF"), QStringLiteral("galka")).toInt() != 0;
}

void frmSprav::Cm1_Click() {
    const int kind = ListKind();
    const int index = Cm1->currentIndex();
    settings::SaveSetting(QStringLiteral("User"), RememberedFilterKey(kind), QString::number(index));
    if (kind == shell::ListCodePlanMenu) followPlanMenuType();
    ref();
    if (SearchCycle& c = searchCycle(); !c.SearchBusy) {
        c.ListSelId = 1;
        c.ListSelChanged = 0;
        c.ListSyncFlag = false;
        c.ListSyncFlag3 = -1;
        c.ListSelIndex = c.ListSelId;
    }
    if (kind == shell::ListCodeProducts && jump()) {
        Спр->setFocus();
        selectRowsWithKey(jump()->id);
    }
}

// The plan-menu's detail list is grouped by dish category or by meal, as the chosen menu type is.
void frmSprav::followPlanMenuType() {
    if (showsDayView() && Спр->currentItem()) run(Services().FillPlanMenuDayView, *this);
    long long menuType = 0;
    QVariant status;
    const bool found = filterId(&menuType) && lookUp(QStringLiteral("select status from type_menu where id = ?1"),
                                                     QStringLiteral("status"), {menuType}, &status);
    if (found && layout_.DetailCaptions.size() > 1) {
        const bool byCategory = !status.isNull() && !database::MenuTypeGroupsByMeal(status);
        layout_.DetailCaptions[1] = byCategory ? QStringLiteral("Категория блюда") : QStringLiteral("Прием пищи");
        layout_.DetailFields[1] = byCategory ? QStringLiteral("tname") : QStringLiteral("ename");
    }
    shell::SetupListColumns(Спр2, layout_.DetailCaptions, layout_.DetailAlignments);
    if (Спр->topLevelItemCount() > 0) run(Services().FillDetailList, *this);
    Справ->hide();
    Справ->clear();
    Справ->setColumnCount(0);
}

// --- rows ---

void frmSprav::ref() {
    if (settingUpFilter_) refreshWanted_ = true;
    else RefreshList(*this);
}

void frmSprav::refillDetail() {
    if (ListKind() == shell::ListCodePlanMenu && showsDayView()) run(Services().FillPlanMenuDayView, *this);
    else run(Services().FillDetailList, *this);
}

void frmSprav::TS_Click(int index) {
    if (index >= 0) TS->setCurrentIndex(index);
    run(Services().AnalysePlanMenu, *this);
}

void frmSprav::Check1_Click() {
    if (ListKind() != shell::ListCodePlanMenu) return;
    ui::setStatusText(QStringLiteral("Идет подсчет стоимости..."));
    run(Services().AnalysePlanMenu, *this);
}

// --- commands ---

void frmSprav::Toolbar1_ButtonClick(const QString& key) { ToolbarDispatch(*this, key); }

void frmSprav::Toolbar1_ButtonMenuClick(const QString& key) {
    if (Services().Toolbar1_ButtonMenuClick) Services().Toolbar1_ButtonMenuClick(*this, key);
}

void frmSprav::bPrint_Click() { run(Services().bPrint_Click, *this); }

QAction* frmSprav::toolButton(const QString& key) const { return buttons_.value(key); }
QAction* frmSprav::printEntry(const QString& key) const { return printEntries_.value(key); }

// --- caption ---

QWidget* frmSprav::frame() const {
    QWidget* parent = parentWidget();
    return qobject_cast<QMdiSubWindow*>(parent) || qobject_cast<QDialog*>(parent) ? parent : nullptr;
}

void frmSprav::setShownCaption(const QString& caption) {
    shownCaption_ = caption;
    if (QWidget* f = frame()) f->setWindowTitle(caption);
}

QString frmSprav::shownCaption() const {
    const QWidget* f = frame();
    return f ? f->windowTitle() : shownCaption_.isEmpty() ? windowTitle() : shownCaption_;
}

// --- resize ---

namespace {

// The list's frame and its vertical scroll bar, which the columns do not get.
int listChrome(const QTreeWidget* list) {
    return 2 * list->frameWidth() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

// Whether a list's rows run past its height, so that it shows a vertical scroll bar; a horizontal
// bar's height is counted as taken, so that a list that may scroll sideways keeps room for both.
bool rowsOverflow(const QTreeWidget* list) {
    const int rows = list->topLevelItemCount();
    if (rows == 0) return false;
    const QAbstractItemView* view = list;  // the view's own size hint of a row, which the tree hides
    const QHeaderView* header = list->header();
    const int headerHeight = header->isHidden() ? 0 : std::max(header->sizeHint().height(), header->minimumHeight());
    const int bar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return qint64(rows) * view->sizeHintForRow(0) + headerHeight + bar > list->height() - 2 * list->frameWidth();
}

// The width a list's columns have: inside its frame, beside the vertical scroll bar where its rows
// need one.
int columnsRoom(const QTreeWidget* list) {
    return list->width() - (rowsOverflow(list) ? listChrome(list) : 2 * list->frameWidth());
}

// A list's columns take the width their cells and captions need while the list has room for them
// all, the room left shared as designed; in a narrower list the columns that need little keep
// what they need and the others share the rest, their longer texts eliding.
void placeList(QWidget* owner, QTreeWidget* list, const TwipsRect& r, int shift, const QList<int>& divisors,
               const QList<int>& minWidths, int upper) {
    list->hide();
    if (r.usable()) list->setGeometry(toPixels(owner, r.left), toPixels(owner, r.top) + shift, toPixels(owner, r.width),
                                      toPixels(owner, r.height));
    std::vector<int> designed;
    for (int w : ColumnWidths(toTwips(owner, list->width()), divisors, minWidths, upper)) designed.push_back(toPixels(owner, w));
    std::vector<int> needs(designed.size(), 0);
    for (int i = 0; i < int(designed.size()) && i < list->columnCount(); ++i)
        if (designed[size_t(i)] > 0) needs[size_t(i)] = std::max(shell::CellTextWidth(list, i), shell::CaptionWordWidth(list, i));
    const std::vector<int> widths = shell::ShareColumnsByNeeds(columnsRoom(list), designed, needs);
    for (int i = 0; i < int(widths.size()) && i < list->columnCount(); ++i) list->setColumnWidth(i, widths[size_t(i)]);
    list->show();
}

// What each column of the analysis panel's list needs to show whole its figures, its labels and
// the longest word of its caption; 0 for a column without share or minimum, which stays hidden.
std::vector<int> panelColumnNeeds(const QWidget* owner, const QTreeWidget* list, const QList<int>& divisors, const QList<int>& minWidths) {
    std::vector<int> needs;
    for (int i = 0; i < list->columnCount(); ++i) {
        const int minimum = toPixels(owner, ColumnWidth(0, 0, minWidths.value(i, kNoElement)));
        const bool shown = divisors.value(i, 0) > 0 || minimum > 0;
        needs.push_back(shown ? std::max({minimum, shell::CellTextWidth(list, i), shell::CaptionWordWidth(list, i)}) : 0);
    }
    return needs;
}

// The width the analysis panel's list needs to show all its columns whole.
int panelNeeds(const QWidget* owner, const QTreeWidget* list, const std::vector<int>& needs) {
    if (list->columnCount() == 0) return 0;
    return toTwips(owner, std::accumulate(needs.begin(), needs.end(), listChrome(list)));
}

// How much wider the scope tabs' strip is than the inset the placement of the lists leaves them:
// the panel needs that much more room to keep its own.
int tabsOverInset(const QTabBar* tabs) {
    constexpr int kTabsInsetTwips = 400;
    return std::max(0, toTwips(tabs, tabs->sizeHint().width()) - kTabsInsetTwips);
}

// The scope tabs take the strip at the right of the panel as wide as they need, the frame the rest:
// under the frame they would not show.
void placeTabsBesideFrame(QTabBar* tabs, QWidget* frame) {
    const int right = tabs->x() + tabs->width();
    const int strip = tabs->sizeHint().width();
    tabs->setGeometry(right - strip, tabs->y(), strip, tabs->height());
    frame->resize(std::max(0, tabs->x() - frame->x()), frame->height());
}

void placeWidget(QWidget* owner, QWidget* w, const TwipsRect& r, int shift) {
    if (r.usable())
        w->setGeometry(toPixels(owner, r.left), toPixels(owner, r.top) + shift, toPixels(owner, r.width), toPixels(owner, r.height));
}

}  // namespace

void frmSprav::Form_Resize() {
    const int barHeight = Toolbar1->sizeHint().height();
    Toolbar1->setGeometry(0, 0, width(), barHeight);
    // The positions count from a tool bar 400 twips high; a taller one moves everything down.
    const int shift = std::max(0, barHeight - toPixels(this, kToolbarTwips));
    // The analysis panel takes the room its columns need, the lists on the left keeping theirs.
    const std::vector<int> needs = panelColumnNeeds(this, Справ, layout_.AuxWidthDivisors, layout_.AuxMinWidths);
    const ListPlacement p = PlaceLists(ListKind(), toTwips(this, width()), toTwips(this, height() - shift), !TS->isHidden(),
                                       panelNeeds(this, Справ, needs) + tabsOverInset(TS), toTwips(this, listsWidthHint()));
    placeList(this, Спр, p.master, shift, layout_.MasterWidthDivisors, layout_.MasterMinWidths,
              ArrayUpper(layout_.MasterCaptions));
    if (p.placeDetail)
        placeList(this, Спр2, p.detail, shift, layout_.DetailWidthDivisors, layout_.DetailMinWidths,
                  ArrayUpper(layout_.DetailCaptions));
    if (p.placePanel) {
        placeWidget(this, TS, p.tabs, shift);
        placeWidget(this, Frame1, p.panel, shift);
        placeTabsBesideFrame(TS, Frame1);
        Справ->hide();
        placeWidget(Frame1, Справ, p.analysis, 0);
        Справ->resize(Frame1->width(), Справ->height());
        if (!layout_.AuxWidthDivisors.isEmpty() && Справ->columnCount() > 0) {
            // A shown column shows its labels and figures whole; the panel scrolls when they need more.
            const std::vector<int> widths = FitColumns(Справ->width() - listChrome(Справ), needs, layout_.AuxWidthDivisors);
            for (int i = 0; i < int(widths.size()); ++i) Справ->setColumnWidth(i, widths[i]);
        }
        Справ->show();
        Check1->move(0, toPixels(this, p.checkTop));
    }
    if (ListKind() == shell::ListCodeProducts && jump()) {
        Спр->setFocus();
        selectRowsWithKey(jump()->id);
    }
}

namespace {

// The width a list's shown columns need (a column with neither share nor minimum is hidden).
int columnsWidth(const QWidget* owner, const QTreeWidget* list, const QList<int>& divisors, const QList<int>& minWidths,
                 int upper) {
    int width = 0;
    for (int i = 0; i <= upper && i < list->columnCount(); ++i) {
        const int minimum = ColumnWidth(0, 0, minWidths.value(i, kNoElement));
        if (divisors.value(i, 0) <= 0 && minimum <= 0) continue;
        width += std::max({toPixels(owner, minimum), shell::CaptionWordWidth(list, i), shell::CellTextWidth(list, i)});
    }
    // The list's frame and its vertical scroll bar, and the window's margins on either side.
    return width + listChrome(list) + toPixels(owner, 100);
}

}  // namespace

int frmSprav::listsWidthHint() const {
    int width = columnsWidth(this, Спр, layout_.MasterWidthDivisors, layout_.MasterMinWidths, ArrayUpper(layout_.MasterCaptions));
    if (HasDetailList(ListKind()))
        width = std::max(width, columnsWidth(this, Спр2, layout_.DetailWidthDivisors, layout_.DetailMinWidths,
                                             ArrayUpper(layout_.DetailCaptions)));
    return width;
}

QSize frmSprav::sizeHint() const {
    int width = listsWidthHint();
    if (!TS->isHidden() && Справ->columnCount() > 0) {
        // The analysis panel beside the lists, its columns whole.
        const std::vector<int> needs = panelColumnNeeds(this, Справ, layout_.AuxWidthDivisors, layout_.AuxMinWidths);
        width = toPixels(this, PanelledWidth(toTwips(this, width), panelNeeds(this, Справ, needs) + tabsOverInset(TS)));
    }
    return {width, 0};
}

void frmSprav::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmSprav::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A caption set before the window had its frame shows on the frame.
    if (QWidget* f = frame(); f && !shownCaption_.isEmpty()) f->setWindowTitle(shownCaption_);
    if (shownOnce_) return;
    shownOnce_ = true;
    // Outside the document area (a modal list) no child activation comes: the first show is it.
    if (!qobject_cast<QMdiSubWindow*>(parentWidget())) shell::RunGuarded([this] { Form_Activate(); });
}

bool frmSprav::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Cm1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            Спр->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- unload ---

void frmSprav::Form_Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    showActionsMenu(false);
    enableMenuItem("mnuPoisk", false);
    enableMenuItem("mnuPoiskd", false);
    if (Services().closeSharedRecordEditor) Services().closeSharedRecordEditor();
    if (Services().closeSharedDocumentEditor) Services().closeSharedDocumentEditor();
}

void frmSprav::closeEvent(QCloseEvent* event) {
    Form_Unload();
    QWidget::closeEvent(event);
}

}  // namespace listwindow
