/*
 * Runs the analysis windows from the request to the printout. The open functions leave the menu
 * type, and for mode 33 the day menu and date, in file-level variables, which Form_Load copies
 * into the new window. Form_Activate then calls ref at most once per clock second, and ref goes by
 * the mode either to the calorie and repeat analyses or to a fill set through SetModeFill. Column
 * tables, fills and the clock are shared by all windows, while results belong to each window.
 * Layout is reckoned in twips and turned into pixels by px at the last step.
 */
#include "planmenu/frmrashod.h"

#include "database/access.h"
#include "planmenu/calorieanalysis.h"
#include "planmenu/normswindow.h"
#include "planmenu/normsview.h"
#include "platform/dao/dao.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "printouts/tablesheet.h"
#include "shell/combotypeahead.h"
#include "shell/guard.h"
#include "shell/listcodes.h"
#include "shell/listview.h"
#include "shell/mainwindow.h"
#include "shell/windows.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include <map>

namespace planmenu {

namespace {

// The ratio at 96 dots per inch: 1440 twips to the inch / 96 = 15.
constexpr int kTwipsPerPixel = 15;
constexpr int kFrame1Width = 2655, kFrame1Height = 490;
constexpr int kDayFrameHeight = 315;

// The parameter is a double so that the division keeps its fraction: 490 twips are 32.67 and
// become 33 pixels, not 32.
int px(double twips) { return int(dao::roundHalfEven(twips / kTwipsPerPixel)); }

// The menu type the next analysis window is opened for; for mode 33 its day menu and date.
long long pendingMenuTypeId = 0;
long long pendingDayMenuId = 0;
QDate pendingReportDate;

const char kNoConsumptionDataText[] = "Нет данных для расчета расхода продуктов!";
const char kFillStoreFirstText[] =
    "На складе нет наименований продуктов! Сначала добавьте продукты на склад. Вы можете добавить продукты на склад без "
    "поставки либо выполнить приход. \"Да\" - открыть склад, \"Нет\" - открыть приход, \"Отмена\" - вернуться.";

// The stock list or the receipts, shown modally over the modal need window.
void showStockListModally(int code) {
    shell::ShowListWindow(code, false, true);
}

// Returned by reference, so that setActivationClock writes the same object that timeOfDay reads.
std::function<QTime()>& activationClock() {
    static std::function<QTime()> clock;
    return clock;
}

QTime timeOfDay() {
    const QTime t = activationClock() ? activationClock()() : QTime::currentTime();
    // Milliseconds are dropped, so Form_Activate compares whole seconds: 10:15:07.200 and
    // 10:15:07.900 are the same time to it.
    return QTime(t.hour(), t.minute(), t.second());
}

std::map<int, ModeFill>& modeFills() {
    static std::map<int, ModeFill> fills;
    return fills;
}

// Null when the mode has no fill. The pointer stays good when fills for other modes are added,
// since a std::map does not move its entries.
const ModeFill* fillOf(int mode) {
    const auto it = modeFills().find(mode);
    return it == modeFills().end() ? nullptr : &it->second;
}

// The order of the columns is the order of the cells in the rows that fill the list, so change
// both together. For the repeated dishes the id must also stay the last upper column, because
// ShowServingDays reads it from there.
const std::map<int, ModeColumns>& columnTables() {
    static const std::vector<AnalysisColumn> calorie = {
        {"Прием пищи", "ename", 0, 4, 2000, 0},
        {"План, %", "prozz", 2, 5, 1000, 0},
        {"Норма, %", "norma", 2, 5, 1000, 0},
    };
    static const std::vector<AnalysisColumn> norms = {
        {"Продукт", "pp", 0, 4, 2000, 0},
        {"План, г", "plan", 2, 5, 1000, 0},
        {"Норма, г", "norm", 2, 5, 1000, 0},
        {"Отклонение, +/-", "otklRazn", 2, 6, 900, 0},
        {"План к норме, %", "otkl", 2, 6, 1000, 0},
    };
    static const std::map<int, ModeColumns> tables = {
        {shell::ListCodeRepeatAnalysis,
         {{{"№ карты/№ рецептуры", "numrec_number", 0, 6, 500, 0}, {"Блюдо", "cname", 0, 2, 3000, 0}, {"id", "id", 0, 0, 0, 0}},
          {{"Дни подачи", "dname", 0, 4, 2000, 0}}}},
        {shell::ListCodeCalorieAnalysis, {calorie, calorie}},
        {shell::ListCodeNormsAnalysis, {norms, norms}},
        {shell::ListCodeProductCalc,
         {{{"Продукт", "pname", 0, 4, 2000, 0},
           {"Тип довольствующихся", "shname", 0, 8, 1000, 0},
           {"Необходимое количество по типу", "kolgr", 0, 5, 1000, 0},
           {"Необходимое количество, всего", "kol", 0, 5, 1000, 0},
           {"Остаток на складе", "os", 0, 6, 1000, 0},
           {"id", "id", 1, 0, 0, 1}},
          {}}},
    };
    return tables;
}

QString menuTypeName(long long menuTypeId) {
    return database::GetFieldValue(QStringLiteral("select tname from type_menu where id=?1"), QStringLiteral("tname"), {menuTypeId})
        .toString();
}

QString captionOf(int mode, long long menuTypeId) {
    // Answered before the name is looked up, because OpenConsumptionWindow opens this mode with
    // menu type 0.
    if (mode == shell::ListCodeProductCalc) return QStringLiteral("Расход продуктов питания");
    const QString quoted = QLatin1Char('"') + menuTypeName(menuTypeId) + QLatin1Char('"');
    switch (mode) {
    case shell::ListCodeRepeatAnalysis: return QStringLiteral("Анализ плана-меню ") + quoted + QStringLiteral(" на повтор блюд в разрезе 3х дней");
    case shell::ListCodeCalorieAnalysis: return QStringLiteral("Анализ распределения калорийности плана-меню ") + quoted;
    default: return QStringLiteral("Анализ плана-меню ") + quoted + QStringLiteral(" на соответствие нормам питания");
    }
}

void setupColumns(QTreeWidget* list, const std::vector<AnalysisColumn>& columns) {
    // The empty first entries stand for the hidden column 0, so the first column of the table
    // becomes column 1 of the list.
    QStringList captions{QString()};
    QList<int> alignments{0};
    for (const AnalysisColumn& c : columns) {
        captions << QString::fromUtf8(c.caption);
        alignments << c.alignment;
    }
    shell::SetupListColumns(list, captions, alignments);
}

void sizeColumns(QTreeWidget* list, const std::vector<AnalysisColumn>& columns, int listWidthTwips) {
    const std::vector<int> widths = AnalysisColumnWidths(columns, listWidthTwips);
    // The widths have one entry more than the table, for column 0, and so line up with the list's
    // own column numbers.
    for (int c = 0; c < int(widths.size()) && c < list->columnCount(); ++c) list->setColumnWidth(c, px(widths[c]));
}

// The analysis windows come to the front through the main window's document area, as the list
// windows do: focus coming back from a message box is no activation.
void followActivation(QMdiSubWindow* frame) {
    // Shared by all windows of the area. Frames of other kinds are remembered too, so going to
    // another window and back counts as an activation. A null frame is not remembered, so the same
    // window becoming active again after it does not count. The QPointer empties itself when the
    // frame is destroyed, so a new frame at the same address is not mistaken for it.
    static QPointer<QMdiSubWindow> last;
    if (!frame || frame == last) return;
    last = frame;
    if (auto* window = qobject_cast<frmRashod*>(frame->widget())) shell::RunGuarded([window] { window->Form_Activate(); });
}

void watchDocumentArea() {
    shell::frmMain* main = shell::frmMain::instance();
    if (!main) return;
    QMdiArea* area = main->mdiArea();
    static const char kWatched[] = "analysisWindowsWatched";
    // Every new window comes through here. The mark on the area keeps the signal connected once; a
    // second connection would be redundant. As the mark lives and dies with the area, a new area
    // is watched afresh.
    if (area->property(kWatched).toBool()) return;
    area->setProperty(kWatched, true);
    QObject::connect(area, &QMdiArea::subWindowActivated, area, followActivation);
}

// Form_Load gives the lower list its columns and layOut shows it by this same test.
bool isTwoListMode(int mode) {
    return mode == shell::ListCodeNormsAnalysis || mode == shell::ListCodeCalorieAnalysis || mode == shell::ListCodeRepeatAnalysis;
}

}  // namespace

void OpenAnalysisWindow(int mode, long long menuTypeId) {
    // Must be set before ShowListWindow, because the window reads it while it is being
    // constructed.
    pendingMenuTypeId = menuTypeId;
    shell::ShowListWindow(mode);
}

void OpenConsumptionWindow(long long dayMenuId, const QDate& reportDate) {
    // All three values are handed over before the window is built. Form_Load takes the last two in
    // this mode only.
    pendingMenuTypeId = 0;
    pendingDayMenuId = dayMenuId;
    pendingReportDate = reportDate;
    shell::ShowListWindow(shell::ListCodeProductCalc);
}

void RegisterAnalysisWindow() {
    shell::RegisterWindowFactory(shell::WindowKind::Analysis, [](int code) { return new frmRashod(code); });
    RegisterNormsAnalysisFill();
}

void setActivationClock(std::function<QTime()> clock) { activationClock() = std::move(clock); }

const ModeColumns& ColumnsOfMode(int mode) {
    // Static, so the reference returned for an unknown mode stays valid; its two column lists are
    // empty.
    static const ModeColumns none;
    const auto it = columnTables().find(mode);
    return it == columnTables().end() ? none : it->second;
}

std::vector<int> AnalysisColumnWidths(const std::vector<AnalysisColumn>& columns, int listWidth) {
    // The leading 0 is the width of the hidden column.
    std::vector<int> widths{0};
    for (const AnalysisColumn& c : columns) widths.push_back(shell::ListColumnWidth(listWidth, c.divisor, c.minWidth));
    return widths;
}

void SetModeFill(int mode, ModeFill fill) { modeFills()[mode] = std::move(fill); }

frmRashod::frmRashod(int listCode) : ChildWindow(shell::WindowKind::Analysis, listCode) {
    setObjectName(QStringLiteral("frmRashod"));
    // The controls must exist before Form_Load, which sets up their columns, fills the day combo
    // and runs the first computation.
    createControls();
    watchDocumentArea();
    Form_Load();
}

frmRashod::~frmRashod() = default;

void frmRashod::createControls() {
    Рамка4 = new QFrame(this);
    Рамка4->setGeometry(0, 0, px(5880), px(kDayFrameHeight));
    Рамка4->hide();
    Cm1 = new QComboBox(Рамка4);
    Cm1->setGeometry(0, 0, px(3825), px(kDayFrameHeight));
    // A QComboBox has a line edit only while it is editable, and nothing else here makes it so;
    // hence this comes before the connection to lineEdit().
    shell::InstallComboTypeAhead(Cm1);
    connect(Cm1, &QComboBox::currentIndexChanged, this, shell::Guarded([this] { Cm1_Click(); }));
    connect(Cm1->lineEdit(), &QLineEdit::textEdited, this, shell::Guarded([this] { Cm1_Change(); }));

    // Both lists start hidden. layOut shows the ones its mode uses, so in mode 33 the lower list
    // is never seen.
    for (QTreeWidget** list : {&Спр, &Спр2}) {
        *list = new QTreeWidget(this);
        (*list)->setRootIsDecorated(false);
        (*list)->setSelectionMode(QAbstractItemView::SingleSelection);
        (*list)->setSelectionBehavior(QAbstractItemView::SelectRows);
        (*list)->hide();
    }
    connect(Спр, &QTreeWidget::itemClicked, this, shell::Guarded([this] { Спр_Click(); }));
    // Unlike itemClicked, this signal also comes for the arrow keys and for a row selected from
    // code, so the serving days follow the upper list in those cases too. It passes null when no
    // row is current.
    connect(Спр, &QTreeWidget::currentItemChanged, this, shell::Guarded([this](QTreeWidgetItem* row) { Спр_ItemClick(row); }));
    Спр->installEventFilter(this);

    Frame1 = new QFrame(this);
    Ok = new QPushButton(QStringLiteral("OK"), Frame1);
    Ok->setGeometry(0, px(120), px(1215), px(315));
    // Shown again by Form_Load for mode 33 alone.
    Ok->hide();
    bCancel = new QPushButton(QStringLiteral("Отмена"), Frame1);
    bCancel->setGeometry(px(1320), px(120), px(1215), px(315));
    connect(bCancel, &QPushButton::clicked, this, [this] { closeWindow(); });
    connect(Ok, &QPushButton::clicked, this, shell::Guarded([this] { Ok_Click(); }));
}

void frmRashod::Form_Load() {
    WindowMode = listCode();
    // Copied at once, so that the next request can overwrite the variable without changing this
    // window.
    MenuTypeId = pendingMenuTypeId;
    setWindowTitle(captionOf(WindowMode, MenuTypeId));
    const ModeColumns& columns = ColumnsOfMode(WindowMode);
    if (WindowMode == shell::ListCodeNormsAnalysis) {
        Рамка4->show();
        fillDayCombo();
    }
    if (WindowMode == shell::ListCodeProductCalc) {
        ConsumptionDate = pendingReportDate;
        ConsumptionDayMenuId = pendingDayMenuId;
        Ok->show();
    }
    // The columns have to be in place before the activation below fills the lists.
    setupColumns(Спр, columns.upper);
    if (isTwoListMode(WindowMode)) setupColumns(Спр2, columns.lower);
    // The first computation does not wait for the document area. If its activation signal follows
    // within the same second, Form_Activate ignores it.
    shell::RunGuarded([this] { Form_Activate(); });
}

// The first item is chosen from code (the combo takes it with the first item added): that choice
// computes nothing, the activation fills the lower list for it.
void frmRashod::fillDayCombo() {
    DayMenuFilterOn = true;
    Cm1->clear();
    auto rs = database::Db->openRecordset(QStringLiteral("select id, dname from days where id_type_menu=?1"), {MenuTypeId});
    for (; !rs->eof(); rs->moveNext()) Cm1->addItem(rs->value(1).toString(), rs->value(0));
    // Added last, so the first real day is the one chosen at the start; for a menu type without
    // days this entry is the choice. printedSubtitle tells it from a day by its data.
    Cm1->addItem(QStringLiteral("Все дни"), -1);
    if (Cm1->currentIndex() < 0) Cm1->setCurrentIndex(0);
    DayMenuFilterOn = false;
}

std::optional<long long> frmRashod::chosenDay() const {
    // Without this test the missing data of an empty choice would read as day 0.
    if (Cm1->currentIndex() < 0) return std::nullopt;
    return Cm1->currentData().toLongLong();
}

void frmRashod::Form_Activate() {
    const QTime now = timeOfDay();
    // LastActivationTime has no value at first, so the first call always computes. The test is for
    // a different time, not a later one, so a clock set back does not block the refresh.
    if (LastActivationTime != now) {
        // The time is taken first, so that a failing computation is not retried at once.
        LastActivationTime = now;
        ref();
    }
}

void frmRashod::ref() {
    // The flag speaks of the latest refresh only, so it is lowered before a fill can raise it
    // again.
    OpenModal = false;
    switch (WindowMode) {
    case shell::ListCodeCalorieAnalysis: CalorieDistributionAnalysis(); break;
    case shell::ListCodeRepeatAnalysis: DishRepeatList(); break;
    default:
        // A mode without a registered fill leaves its lists as they are.
        if (const ModeFill* fill = fillOf(WindowMode); fill && fill->ref) fill->ref(*this);
    }
}

void frmRashod::CalorieDistributionAnalysis() {
    // The namespace is needed: the bare name would find this member function instead.
    const CalorieAnalysis result = planmenu::CalorieDistributionAnalysis(*database::Db, MenuTypeId);
    FillList(Спр, result.upper);
    FillList(Спр2, result.lower);
    ui::setStatusText(QString::fromUtf8(kAnalysisDoneText));
}

void frmRashod::DishRepeatList() {
    // Stored before the upper list is filled, because FillList selects a row, and that selection
    // already reads repeats_ through ShowServingDays.
    repeats_ = planmenu::DishRepeatList(*database::Db, MenuTypeId);
    FillList(Спр, repeats_.dishes);
    ShowServingDays(Спр->currentItem());
}

void frmRashod::ShowServingDays(QTreeWidgetItem* row) {
    if (!row) return;
    bool ok = false;
    // With column 0 hidden, the number of visible columns is also the index of the last one: three
    // columns put the id in column 3.
    const long long card = row->text(int(ColumnsOfMode(WindowMode).upper.size())).toLongLong(&ok);
    // An id that is not a number is looked up as 0; a card without an entry empties the lower
    // list.
    const auto it = repeats_.serving.find(ok ? card : 0);
    FillList(Спр2, it == repeats_.serving.end() ? AnalysisRows{} : ServingDayRows(it->second, repeats_.ends));
}

void frmRashod::Ok_Click() {
    if (WindowMode != shell::ListCodeProductCalc) {
        closeWindow();
        return;
    }
    // With no rows there is nothing to post, so this is settled before the question about the
    // stock and before the fill's ok.
    if (Спр->topLevelItemCount() == 0) {
        ui::msgBox(QString::fromUtf8(kNoConsumptionDataText), ui::OkOnly | ui::Exclamation);
        closeWindow();
        return;
    }
    if (OpenModal) {
        switch (ui::msgBox(QString::fromUtf8(kFillStoreFirstText), ui::YesNoCancel | ui::Exclamation)) {
        case ui::Yes: showStockListModally(shell::ListCodeStorage); break;
        case ui::No: showStockListModally(shell::ListCodeReceipt); break;
        // Cancel keeps the window open. The other two answers close it after the stock list or the
        // receipts, without posting anything.
        default: return;
        }
        closeWindow();
        return;
    }
    const ModeFill* fill = fillOf(WindowMode);
    // The window stays open only when the fill's ok returns false; without a fill or an ok
    // function it simply closes.
    if (!fill || !fill->ok || fill->ok(*this)) closeWindow();
}

void frmRashod::closeWindow() {
    // A modal window sits inside a dialog, and it is the dialog that has to end; closing the child
    // alone would leave it standing.
    if (auto* host = qobject_cast<QDialog*>(parentWidget())) {
        host->reject();
        return;
    }
    shell::closeChildWindow(this);
}

void frmRashod::Спр_ItemClick(QTreeWidgetItem* row) {
    if (WindowMode == shell::ListCodeRepeatAnalysis) ShowServingDays(row);
}

void frmRashod::Спр_Click() { shell::ShowStatusLine(Спр); }

// Runs on the release of the key, when the press has already moved the current row.
void frmRashod::Спр_KeyUp(int keyCode) {
    if (keyCode == Qt::Key_Up || keyCode == Qt::Key_Down) shell::ShowStatusLine(Спр);
}

void frmRashod::Cm1_Change() {
    // An index of 0 or more means that the combo already stands on an item, and there is nothing
    // to match.
    if (WindowMode != shell::ListCodeNormsAnalysis || Cm1->currentIndex() >= 0) return;
    const int exact = Cm1->findText(Cm1->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Changing the index raises currentIndexChanged, so Cm1_Click refills the lower list without a
    // call from here.
    if (exact >= 0) Cm1->setCurrentIndex(exact);
}

void frmRashod::Cm1_Click() {
    if (WindowMode != shell::ListCodeNormsAnalysis || DayMenuFilterOn) return;
    if (const ModeFill* fill = fillOf(WindowMode); fill && fill->dayChosen) fill->dayChosen(*this);
}

// The norms analysis asks first, the calorie analysis prints at once, and the other modes print
// nothing.
void frmRashod::bPrint_Click() {
    if (WindowMode == shell::ListCodeNormsAnalysis) {
        if (ui::msgBox(QStringLiteral("Печатать Анализ \"План-меню\"?"), ui::YesNo + ui::Question) == ui::Yes) printList();
    } else if (WindowMode == shell::ListCodeCalorieAnalysis) {
        printList();
    }
}

QString frmRashod::printedSubtitle() const {
    // Only the norms analysis chooses a day; its combo's text alone ("День 1") says too little.
    if (WindowMode != shell::ListCodeNormsAnalysis) return {};
    const std::optional<long long> day = chosenDay();
    if (!day) return {};
    return *day == kAllDays ? QStringLiteral("По всем дням плана-меню") : QStringLiteral("День плана-меню: ") + Cm1->currentText();
}

void frmRashod::printList() {
    printouts::TableSheetJob job = printouts::TableSheetOf(*Спр);
    job.title = windowTitle();
    job.subtitle = printedSubtitle();
    job.fileBase = windowTitle();
    job.kindWord = QStringLiteral("анализа ");
    printouts::PrintTableSheet(job);
}

void frmRashod::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Pixels go back to twips here: a window 600 pixels high gives H = 9000.
    layOut(width() * kTwipsPerPixel, height() * kTwipsPerPixel);
}

void frmRashod::layOut(int W, int H) {
    const ModeColumns& columns = ColumnsOfMode(WindowMode);
    const auto place = [](QWidget* w, double left, double top, double width, double height) {
        if (width < 0 || height < 0) return;  // a window too small keeps the control where it was
        w->setGeometry(px(left), px(top), px(width), px(height));
    };
    if (isTwoListMode(WindowMode)) {
        const double T = WindowMode == shell::ListCodeNormsAnalysis ? kDayFrameHeight : 0;
        // Hidden while it is moved and its columns change, so the steps between are not painted.
        // The show() afterwards is also what first makes the list visible.
        Спр->hide();
        place(Спр, 50, T, W - 100, 0.4 * H);
        sizeColumns(Спр, columns.upper, W - 100);
        Спр->show();
        Спр2->hide();
        // With H = 9000 in the norms mode (T = 315) the upper list covers 315 to 3915, this one
        // 3965 to 8450, and the button frame starts at 8510. In the other two modes T is 0: this
        // list covers 3650 to 8450 and the frame starts at 8460.
        place(Спр2, 50, 0.4 * H + 50 + T, W - 100, H - 50 - 0.4 * H - 550 - T);
        sizeColumns(Спр2, columns.lower, W - 100);
        Спр2->show();
        const double frameTop = WindowMode == shell::ListCodeNormsAnalysis ? H - kFrame1Height : H - kFrame1Height - 50;
        place(Frame1, W - kFrame1Width - 100, frameTop, kFrame1Width, kFrame1Height);
        return;
    }
    Спр->hide();
    // The list ends at H - 540, exactly where the button frame begins.
    place(Спр, 50, 0, W - 100, H - kFrame1Height - 50);
    sizeColumns(Спр, columns.upper, W - 100);
    Спр->show();
    place(Frame1, W - kFrame1Width - 50, H - kFrame1Height - 50, kFrame1Width, kFrame1Height);
}

void frmRashod::keyPressEvent(QKeyEvent* event) {
    // A plain QWidget does not close on Escape. Keys that the focused control leaves unhandled
    // arrive here.
    if (event->key() == Qt::Key_Escape) {
        closeWindow();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool frmRashod::eventFilter(QObject* watched, QEvent* event) {
    // The list has the focus and receives the key itself, so the window sees it only through this
    // filter. The event is not consumed, and the list still handles it.
    if (watched == Спр && event->type() == QEvent::KeyRelease)
        shell::RunGuarded([&] { Спр_KeyUp(static_cast<QKeyEvent*>(event)->key()); });
    return QWidget::eventFilter(watched, event);
}

}  // namespace planmenu
