// The parameter dialog: its layout per mode, what OK stores per mode, and the calling order.

#include "shell/frminput.h"
#include "shell/guard.h"

#include "calc/common.h"
#include "database/access.h"
#include "platform/settings/settings.h"
#include "platform/ui/datebox.h"
#include "platform/ui/messages.h"
#include "shell/combo.h"
#include "shell/mainmenu_commands.h"
#include "shell/placement.h"
#include "shell/runstate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <utility>

namespace shell {

namespace {

// What OK stores, by mode.
enum Store : unsigned {
    // The values are single bits, so one mode can combine several: the mode with the price holds 2
    // | 1 = 3, and bPrint_Click tests each bit on its own.
    StoreNothing = 0,
    StorePeriod = 1,
    StorePrice = 2,
    StoreRow = 4,
    StoreDay = 8,
    StoreYear = 16,
    StoreStatement = 32,
    StoreDishes = 64,
};

struct ModeRow {
    int mode;
    InputLayout layout;
    unsigned stores;
};

// Frames: period, list, day, year, statement, copy.
const ModeRow kModes[] = {
    {InputPeriodWithPrice, {}, StorePrice | StorePeriod},
    {InputListRow, {false, true, false, false, false, false, "Выберите день из плана-меню:"}, StoreRow},
    {InputOrder, {false, true, false, false, false, false, "Выберите невыполненный заказ:"}, StoreRow},
    {InputPeriod, {}, StorePeriod},
    {InputMenuTypeRow, {false, true, false, false, false, false, "Выберите план-меню:"}, StoreRow},
    {InputTenDayPeriod, {}, StorePeriod},
    {InputCopyTarget, {false, true, false, false, false, false, "Выберите план-меню:"}, StoreRow},
    {InputEaterTypeRow, {false, true, false, false, false, false, "Выберите тип довольствующегося:"}, StoreNothing},
    {InputDay, {false, false, true, false, false, false, nullptr, "Меню-требование"}, StoreDay},
    {InputTenDayPeriodFixed, {}, StoreNothing},
    {InputStorage, {false, true, false, false, false, false, "Выберите склад:"}, StoreRow},
    {InputYear, {false, false, false, true}, StoreYear},
    {InputStatement, {false, false, false, false, true}, StoreStatement},
    {InputPeriodOnly, {}, StorePeriod},
    {InputDishCopy, {false, false, false, false, false, true}, StoreDishes},
};

const ModeRow* modeRow(int mode) {
    for (const ModeRow& row : kModes)
        if (row.mode == mode) return &row;
    return nullptr;  // any other mode: the period frame, nothing stored
}

unsigned storesOf(int mode) {
    const ModeRow* row = modeRow(mode);
    return row ? row->stores : StoreNothing;
}

// Sizes in twips, as the window was designed.
constexpr int kClientWidth = 4575, kClientHeight = 1725, kStatementOuterHeight = 3500;
constexpr int kButtonTop = 1320, kStatementButtonTop = 2700;
constexpr int kButtonLefts[] = {0, 1320, 3360};
constexpr int kListWidth = 4095;

QDate orToday(const QDate& d) { return d.isValid() ? d : calc::today(); }

// Puts two dates in ascending order, so a period entered backwards, say from the 20th to the 5th,
// is stored as the 5th to the 20th.
std::pair<QDate, QDate> inOrder(const QDate& a, const QDate& b) { return a > b ? std::pair{b, a} : std::pair{a, b}; }

// The selected row of a list: none when the typed text no longer names it.
int selectedRow(const QComboBox* combo) {
    // An editable box can keep its current index while the user types something else. Comparing
    // the text with the item's own text keeps such a leftover index from being stored as a choice.
    const int index = combo->currentIndex();
    if (index < 0) return -1;
    if (combo->isEditable() && combo->currentText() != combo->itemText(index)) return -1;
    return index;
}

// The id travels as the item's data, so a list filled by hand has to pass it to addItem as well.
long long rowId(const QComboBox* combo, int index) { return combo->itemData(index).toLongLong(); }

QLabel* label(QWidget* parent, const QString& text, const TwipsRect& r) {
    auto* l = new QLabel(text, parent);
    placeInTwips(l, r);
    return l;
}

QDateEdit* datePicker(QWidget* parent, const QString& name, const TwipsRect& r) {
    auto* d = new ui::DateBox(parent);
    d->setObjectName(name);
    placeInTwips(d, r);
    return d;
}

QGroupBox* frame(QWidget* parent, const QString& name, const QString& caption, const TwipsRect& r) {
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(name);
    placeInTwips(f, r);
    return f;
}

QComboBox* combo(QWidget* parent, const QString& name, bool editable, const TwipsRect& r) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    // Without this, pressing Enter in the box would add the typed text as a new item that carries
    // no id.
    if (editable) c->setInsertPolicy(QComboBox::NoInsert);
    placeInTwips(c, r);
    return c;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, int left) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default unless told otherwise, and a focused one would
    // then take over Enter. Switched off, Enter stays with the button that build makes the
    // default.
    b->setAutoDefault(false);
    placeInTwips(b, {left, kButtonTop, 1215, 315});
    return b;
}

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption, const TwipsRect& r) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    placeInTwips(c, r);
    return c;
}

// The release of the mouse button over the up-down control writes its value again.
class ReleaseFilter : public QObject {
public:
    // The parent owns the filter, so it lives as long as the dialog whose members the callback
    // uses.
    ReleaseFilter(QObject* parent, std::function<void()> onRelease) : QObject(parent), onRelease_(std::move(onRelease)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) onRelease_();
        // The event is passed on, not swallowed, so the control still handles the release itself.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onRelease_;
};

}  // namespace

InputLayout inputLayout(int mode) {
    const ModeRow* row = modeRow(mode);
    return row ? row->layout : InputLayout{};
}

// Counts calendar days from start and takes off the days off met so far, until ten working days
// are reached. With a five-day week and a Monday start, the span reaches 12 days with 2 days off,
// which gives the Friday of the second week, start + 11.
QDate TenthWorkingDay(const QDate& start, bool fiveDayWeek) {
    const int lastWorkday = fiveDayWeek ? 5 : 6;
    auto off = [lastWorkday](const QDate& d) { return d.dayOfWeek() > lastWorkday; };
    QDate end = start;
    int daysOff = 0;
    // When the condition is tested, end equals start + i, and the body checks that day before
    // moving on. The day on which the loop stops has therefore not been checked itself. From a
    // Tuesday in a five-day week it stops on Saturday, start + 11, and the loop below moves it to
    // Monday, start + 13.
    for (int i = 0; start.daysTo(end) + 1 - daysOff < 10; ++i) {
        if (off(start.addDays(i))) ++daysOff;
        end = end.addDays(1);
    }
    while (off(end)) end = end.addDays(1);
    return end;
}

bool FiveDayWeek() {
    const QVariant v = database::GetFieldValue(QStringLiteral("select * from INF"), QStringLiteral("5week"));
    // A value that does not convert leaves ok false and counts as the six-day week, just as a
    // stored 0 does.
    bool ok = false;
    const double n = v.toDouble(&ok);
    return ok && n != 0;
}

frmInput::frmInput(int mode, const InputResult& start, QWidget* owner)
    : QDialog(owner), values(start), TargetDishId(start.targetDishId) {
    // Set before load, because the handlers that run later look at Mode to decide whether they
    // apply.
    Mode = mode;
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Бракераж готовой продукции"));
    // The order matters: build creates the widgets that load fills and shows, and the caption set
    // above has to be in place before load may replace it with the mode's own.
    build();
    load(Mode);
}

// Creates the frames of all modes, lying over one another in the same area; load then shows just
// those of the mode. The signals are connected at the end, so the starting values set here run no
// handler.
void frmInput::build() {
    setFixedSize(twipsToPixelsX(kClientWidth), twipsToPixelsY(kClientHeight));
    buttonTop_ = kButtonTop;

    Frame1 = frame(this, QStringLiteral("Frame1"), QStringLiteral("Выберите период:"), {0, 0, kClientWidth, 1215});
    label(Frame1, QStringLiteral("С:"), {240, 240, 1000, 240});
    DT1 = datePicker(Frame1, QStringLiteral("DT1"), {240, 480, 1935, 315});
    label(Frame1, QStringLiteral("По:"), {2400, 240, 1000, 240});
    DT2 = datePicker(Frame1, QStringLiteral("DT2"), {2400, 480, 1935, 315});
    Check3 = checkBox(Frame1, QStringLiteral("Check3"), QStringLiteral("C учетом цены"), {240, 870, 3000, 255});
    // Starts hidden in every mode. The mode that stores the price reads its tick whether or not
    // the box has been shown.
    Check3->hide();

    Frame2 = frame(this, QStringLiteral("Frame2"), QStringLiteral("Выберите плановый день:"), {0, 120, kClientWidth, 975});
    Cm1 = combo(Frame2, QStringLiteral("Cm1"), true, {240, 400, kListWidth, 315});

    Frame3 = frame(this, QStringLiteral("Frame3"), QStringLiteral("Выберите день:"), {0, 120, kClientWidth, 975});
    DTPicker2 = datePicker(Frame3, QStringLiteral("DTPicker2"), {240, 400, 1935, 315});

    Frm3 = frame(this, QStringLiteral("Frm3"), QStringLiteral("Выберите год:"), {0, 120, kClientWidth, 975});
    // The text here is only a start value; in the year mode load replaces it with the current
    // year.
    Txt1 = new QLineEdit(QStringLiteral("2009"), Frm3);
    Txt1->setObjectName(QStringLiteral("Txt1"));
    Txt1->setToolTip(QStringLiteral("год"));
    placeInTwips(Txt1, {1500, 400, 1200, 315});
    UpDown1 = new QSpinBox(Frm3);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setRange(1999, 2050);
    UpDown1->setValue(1999);
    UpDown1->setToolTip(QStringLiteral("Выберите год"));
    // The control is 255 twips wide and begins at the right edge of Txt1 (1500 + 1200 = 2700), so
    // the year is read in the text box and this one serves for stepping.
    placeInTwips(UpDown1, {2700, 400, 255, 315});

    Frame4 = frame(this, QStringLiteral("Frame4"), QStringLiteral("Параметры печати:"), {0, 0, kClientWidth, 2655});
    label(Frame4, QStringLiteral("Период:"), {240, 240, 2000, 240});
    label(Frame4, QStringLiteral("С:"), {240, 520, 300, 240});
    DTP3 = datePicker(Frame4, QStringLiteral("DTP3"), {540, 480, 1695, 315});
    label(Frame4, QStringLiteral("По:"), {2400, 520, 360, 240});
    DTP1 = datePicker(Frame4, QStringLiteral("DTP1"), {2760, 480, 1695, 315});
    label(Frame4, QStringLiteral("Склад:"), {240, 960, 2000, 240});
    // Not editable, unlike the other lists, so its current index can be trusted to match the text
    // and storeStatement reads it without selectedRow.
    Cmb1 = combo(Frame4, QStringLiteral("Cmb1"), false, {240, 1200, kListWidth, 315});
    label(Frame4, QStringLiteral("Включать в ведомость:"), {240, 1680, 4000, 240});
    Check1 = checkBox(Frame4, QStringLiteral("Check1"), QStringLiteral("Сумму"), {240, 1960, 1800, 255});
    Check2 = checkBox(Frame4, QStringLiteral("Check2"), QStringLiteral("Количество"), {2160, 1960, 2000, 255});

    Frame5 = frame(this, QStringLiteral("Frame5"), QStringLiteral("Параметры копирования:"), {0, 0, kClientWidth, 1215});
    label(Frame5, QStringLiteral("Выберите категорию блюда:"), {240, 300, 2100, 240});
    Combo1 = combo(Frame5, QStringLiteral("Combo1"), true, {2400, 260, 2055, 315});
    label(Frame5, QStringLiteral("Выберите блюдо:"), {240, 740, 2100, 240});
    Combo2 = combo(Frame5, QStringLiteral("Combo2"), true, {2400, 700, 2055, 315});
    Frame5->raise();  // the copy frame lies above the period frame

    bPrint = button(this, QStringLiteral("bPrint"), QStringLiteral("Печать"), kButtonLefts[0]);
    bPrint->setDefault(true);
    bCancel = button(this, QStringLiteral("bCancel"), QStringLiteral("Отмена"), kButtonLefts[1]);
    Комманда2 = button(this, QStringLiteral("Комманда2"), QStringLiteral("Помощь"), kButtonLefts[2]);

    connect(bPrint, &QPushButton::clicked, this, Guarded([this] { bPrint_Click(); }));
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Комманда2, &QPushButton::clicked, this, Guarded([this] { Комманда2_Click(); }));
    // This signal also fires when code changes the index, and Combo1_Change relies on that to
    // refill the dishes after a category has been typed.
    connect(Combo1, &QComboBox::currentIndexChanged, this, Guarded([this](int index) { Combo1_Click(index); }));
    connect(Combo1, &QComboBox::editTextChanged, this, Guarded([this](const QString& text) { Combo1_Change(text); }));
    connect(UpDown1, &QSpinBox::valueChanged, this, Guarded([this](int value) { UpDown1_Change(value); }));
    // valueChanged stays silent when the number does not change, for example at the limit of 2050
    // or after the user has typed another year into Txt1. The release then still brings the
    // control's number into the text box.
    UpDown1->installEventFilter(new ReleaseFilter(this, [this] { UpDown1_Change(UpDown1->value()); }));
}

// Shows the frames of the mode and fills them from values. It is called once, from the
// constructor; a later change of Mode changes what OK stores but not the layout.
void frmInput::load(int mode) {
    const InputLayout layout = inputLayout(mode);
    Frame1->setVisible(layout.period);
    Frame2->setVisible(layout.list);
    Frame3->setVisible(layout.day);
    Frm3->setVisible(layout.year);
    Frame4->setVisible(layout.statement);
    Frame5->setVisible(layout.copy);
    if (layout.listCaption) Frame2->setTitle(QString::fromUtf8(layout.listCaption));
    if (layout.windowCaption) setWindowTitle(QString::fromUtf8(layout.windowCaption));

    // Pickers the caller leaves unset show today.
    DT1->setDate(orToday(values.reportDate));
    DT2->setDate(orToday(values.reportDate2));
    DTP3->setDate(orToday(values.reportDate));
    DTP1->setDate(orToday(values.reportDate2));
    DTPicker2->setDate(orToday(values.reportDate));
    // Only a date the user picks afterwards counts as a new start.
    connect(DT1, &QDateEdit::dateChanged, this, Guarded([this](const QDate& d) { DT1_Change(d); }));

    if (mode == InputYear) {
        const int year = calc::today().year();
        Txt1->setText(QString::number(year));
        // A year outside the control's range leaves it at 1999, while the text box still shows the
        // current year.
        if (year >= UpDown1->minimum() && year <= UpDown1->maximum()) {
            // Without the blocker, UpDown1_Change would run and replace the plain year just
            // written with the form that has a leading blank.
            const QSignalBlocker quiet(UpDown1);
            UpDown1->setValue(year);
        }
    }
    if (mode == InputStatement) {
        setDialogOuterSizeInTwips(this, kClientWidth + 90, kStatementOuterHeight);
        // The statement frame ends at 2655 twips, so the buttons go to 2700. buttonTop_ has to
        // follow them, because addChoice puts the next list where the buttons stand.
        for (QPushButton* b : {bPrint, bCancel, Комманда2}) b->move(b->x(), twipsToPixelsY(kStatementButtonTop));
        buttonTop_ = kStatementButtonTop;
        // The first statement of a run starts with both unticked.
        if (const RunState& run = runState(); run.ReportCounter != 1) {
            // The ticks come from the last statement accepted in this run, as storeStatement left
            // them in the run state.
            Check1->setChecked(run.StatementWithSum);
            Check2->setChecked(run.StatementWithQuantity);
        }
    }
}

// Works from Mode as it is now, which RunInputDialog may have changed since loading. What the mode
// does not store keeps its preset, and the dialog closes only when the end is reached.
void frmInput::bPrint_Click() {
    const unsigned stores = storesOf(Mode);
    if (stores & StorePrice) values.withPrice = Check3->isChecked();
    if (stores & StorePeriod) std::tie(values.reportDate, values.reportDate2) = inOrder(DT1->date(), DT2->date());
    // A refusal leaves the dialog open, with answered still false, so the user can correct the
    // ticks.
    if ((stores & StoreStatement) && !storeStatement()) return;
    if (stores & StoreRow) {
        const int row = selectedRow(Cm1);
        // With no valid row selected, chosenId keeps the preset's id and OK still goes through.
        if (row >= 0) values.chosenId = rowId(Cm1, row);
    }
    if (stores & StoreDay) values.reportDate = DTPicker2->date();
    if (stores & StoreYear) values.yearText = Txt1->text();
    if (stores & StoreDishes) {
        if (const int row = selectedRow(Combo1); row >= 0) values.targetDishId = rowId(Combo1, row);
        if (const int row = selectedRow(Combo2); row >= 0) values.sourceDishId = rowId(Combo2, row);
    }
    // The preset may bring ids of its own, so the list is rebuilt from nothing. A list without a
    // selection adds -1 instead of being skipped, which keeps position i in step with the caller's
    // choice i.
    values.choiceIds.clear();
    for (const QComboBox* list : choiceLists) {
        const int row = selectedRow(list);
        values.choiceIds.push_back(row >= 0 ? rowId(list, row) : -1);
    }
    // Has to follow the branches above, since the period, the statement and the day each set
    // reportDate.
    values.dialogDate = values.reportDate;
    values.answered = true;
    accept();
}

// Returns false when neither sum nor quantity is ticked. The dates and the store are already in
// values by then, which does no harm if the user cancels, because RunInputDialog then returns the
// preset and not these values.
bool frmInput::storeStatement() {
    std::tie(values.reportDate, values.reportDate2) = inOrder(DTP3->date(), DTP1->date());
    if (const int row = Cmb1->currentIndex(); row >= 0) values.chosenId = rowId(Cmb1, row);
    const bool withSum = Check1->isChecked(), withQuantity = Check2->isChecked();
    // Stored before the check, so also when it refuses.
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("ps"), withSum ? QStringLiteral("1") : QStringLiteral("0"));
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("pk"), withQuantity ? QStringLiteral("1") : QStringLiteral("0"));
    if (!withSum && !withQuantity) {
        ui::msgBox(QStringLiteral("Выберите по какому принципу формировать ведомость."), ui::OkOnly | ui::Exclamation,
                   ui::appTitle());
        return false;
    }
    values.statementFrom = values.reportDate;
    values.statementTo = values.reportDate2;
    values.statementStoreIndex = Cmb1->currentIndex();
    // Also kept in the run state, from which load ticks the boxes of the next statement dialog.
    values.withSum = runState().StatementWithSum = withSum;
    values.withQuantity = runState().StatementWithQuantity = withQuantity;
    return true;
}

QComboBox* frmInput::addChoice(const InputChoice& choice) {
    // The list takes the place of the buttons, which move down by its height.
    constexpr int kLabelHeight = 240, kListHeight = 315, kGap = 120;
    // Each list takes 240 + 315 + 120 = 675 twips. In a mode with the buttons at 1320, the first
    // label stands at 1320, its list at 1560, and the buttons move to 1995, where a second label
    // would begin.
    const int top = buttonTop_;
    buttonTop_ += kLabelHeight + kListHeight + kGap;
    const int index = int(choiceLists.size());
    label(this, choice.caption, {240, top, kListWidth, kLabelHeight});
    QComboBox* list = combo(this, QStringLiteral("Choice%1").arg(index), true, {240, top + kLabelHeight, kListWidth, kListHeight});
    for (const InputRow& row : choice.rows) list->addItem(row.text, QVariant(row.id));
    // An empty list ends with no selection, since even row 0 is not below a count of 0.
    list->setCurrentIndex(choice.defaultRow < list->count() ? choice.defaultRow : -1);
    const int step = twipsToPixelsY(kLabelHeight + kListHeight + kGap);
    for (QPushButton* b : {bPrint, bCancel, Комманда2}) b->move(b->x(), b->y() + step);
    setFixedSize(width(), height() + step);
    // The order of the calls is the order of the ids in values.choiceIds.
    choiceLists.push_back(list);
    return list;
}

void frmInput::Комманда2_Click() { mnuHelpManual_Click(); }

// The frames and buttons are laid out up to the dialog's edges; shown, they keep a margin from
// them, once every list a caller adds is in place.
void frmInput::showEvent(QShowEvent* event) {
    // A dialog can be shown more than once, so the flag keeps the margins from being applied
    // again.
    if (!marginsKept_) {
        marginsKept_ = true;
        keepFrameMargins(this);
    }
    QDialog::showEvent(event);
}

void frmInput::Combo1_Click(int index) {
    // The index is -1 when the list is cleared or loses its selection, and there is no category to
    // read then.
    if (ChooseDishMode || index < 0) return;
    TargetDishId = rowId(Combo1, index);
    // Refilling would otherwise send out index changes of Combo2 for half-filled states.
    const QSignalBlocker quiet(Combo2);
    FillCombo(Combo2, 37, ComboNarrowing{.TargetDishId = TargetDishId});
    if (Combo2->count() > 0) Combo2->setCurrentIndex(0);
}

void frmInput::Combo1_Change(const QString& text) {
    // A typed text that names no category leaves the dishes as they are.
    const int row = Combo1->findText(text, Qt::MatchFixedString);
    // Setting the index runs Combo1_Click, which loads the dishes. It can also change the text and
    // so lead back here; the comparison with the current index ends that round.
    if (row >= 0 && row != Combo1->currentIndex()) Combo1->setCurrentIndex(row);
}

void frmInput::DT1_Change(const QDate& start) {
    if (Mode != InputTenDayPeriod && Mode != InputTenDayPeriodFixed) return;
    // Both dates go into values at once, not on OK. The fixed ten-day mode stores nothing on OK,
    // so this is the only place where its period changes; if the user leaves the start alone, the
    // preset's dates are returned.
    values.reportDate = start;
    values.reportDate2 = TenthWorkingDay(start, FiveDayWeek());
    const QSignalBlocker quiet(DT2);
    DT2->setDate(values.reportDate2);
}

// Called for a change of value and by the release filter; outside the year mode the text box is
// left alone.
void frmInput::UpDown1_Change(int value) {
    if (Mode != InputYear) return;
    // The number with a place for its sign, as the year was always written.
    Txt1->setText(QLatin1Char(' ') + QString::number(value));
}

InputResult RunInputDialog(const InputRequest& request) {
    frmInput dialog(request.mode, request.preset);
    // Only the main list of the mode is filled here. Combo1 and Combo2 of the dish copy are left
    // to the request's prepare, which receives the dialog.
    QComboBox* list = request.mode == InputStatement ? dialog.Cmb1 : dialog.Cm1;
    if (request.comboCode >= 0) {
        ComboNarrowing narrowing = request.narrowing;
        narrowing.PlanMenuTypeId = request.preset.chosenId;
        FillCombo(list, request.comboCode, false, 0, false, 0, {}, narrowing);
    } else {
        for (const InputRow& row : request.rows) list->addItem(row.text, QVariant(row.id));
    }
    list->setCurrentIndex(request.defaultRow < list->count() ? request.defaultRow : -1);
    if (request.listWidth > 0) list->resize(twipsToPixelsX(request.listWidth), list->height());
    for (const InputChoice& choice : request.choices) dialog.addChoice(choice);
    if (!request.caption.isEmpty()) dialog.setWindowTitle(request.caption);
    if (request.listCaption) dialog.Frame2->setTitle(*request.listCaption);
    dialog.bPrint->setText(request.okCaption);
    // Runs after the lists, the further choices and the captions are in place, so prepare can read
    // or change them all.
    if (request.prepare && !request.prepare(dialog)) return request.preset;
    // Changes only what OK stores. A request loaded in mode 7, which stores nothing, shows that
    // mode's caption and, switched to 1, still returns the chosen row.
    if (request.confirmMode) dialog.Mode = *request.confirmMode;
    // The dialog began with a copy of the preset, whose flag could be true; only bPrint_Click may
    // set it from here on.
    dialog.values.answered = false;
    ui::execDialog(dialog);
    if (dialog.values.answered) return dialog.values;
    return request.preset;
}

}  // namespace shell
