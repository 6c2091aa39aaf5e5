/*
 * Lets the user check and correct the parameters of a recipe card before it is imported.
 * LoadCardImportDraft reads the reference lists, prepare() fills the fields from them and from the
 * card, and Ok_Click validates the input and writes it to handOver_. CardParamsFromDialog wraps
 * this sequence in a callback that replaces the caller's card only after confirmation. Each card
 * output has one tab, and the tab's index is also its position in Cmm1, Text1, Text4, Text5 and
 * ImportXmlOutputs, so these must stay in step. A key filter on the dialog and its child widgets
 * makes Enter walk through the fields.
 */
#include "newdatabase/cardimportdialog.h"

#include "platform/ui/messages.h"
#include "shell/guard.h"
#include "shell/placement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include <algorithm>

namespace newdatabase {
namespace {

// The window as designed, in twips: it opens narrow, the diets area beyond its right edge.
constexpr int kOpenWidth = 5715, kOuterHeight = 6765;
// A page is two columns of 15. kDietsPerPage must stay twice kDietsPerColumn, because paging
// counts in columns and moves two at a time.
constexpr int kDietsPerColumn = 15, kDietsPerPage = 30;
constexpr int kFirstOutputLength = 4;
// The captions' column ends here (twips, in its frame); the fields and the buttons stand beyond.
constexpr int kCaptionColumnEnd = 2775;
constexpr int kCaptionChrome = 4;  // pixels a label takes beside its text

const QString kNewCollection = QStringLiteral("Новый сборник");
const QString kNewCategory = QStringLiteral("Новая категория");
const QString kNewKind = QStringLiteral("Новый вид");

QLabel* label(QWidget* owner, const QString& text, const shell::TwipsRect& r, bool rightAligned = true) {
    auto* l = new QLabel(text, owner);
    if (rightAligned) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    shell::placeInTwips(l, r);
    return l;
}

// Fields are reached by Enter, not by Tab.
QLineEdit* textBox(QWidget* owner, const shell::TwipsRect& r) {
    auto* t = new QLineEdit(owner);
    t->setFocusPolicy(Qt::ClickFocus);
    shell::placeInTwips(t, r);
    return t;
}

// Editable, but NoInsert keeps a typed text from becoming an item when Enter is pressed. Such a
// text therefore matches no entry, which currentEntry detects.
QComboBox* list(QWidget* owner, const shell::TwipsRect& r) {
    auto* c = new QComboBox(owner);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setFocusPolicy(Qt::ClickFocus);
    shell::placeInTwips(c, r);
    return c;
}

QPushButton* button(QWidget* owner, const QString& caption, const shell::TwipsRect& r) {
    auto* b = new QPushButton(caption, owner);
    // Keeps QDialog from making a button the automatic default, so Enter stays with the field
    // order in FocusNextField.
    b->setAutoDefault(false);
    shell::placeInTwips(b, r);
    return b;
}

// The entry the list's text was chosen from; -1 when the user typed a text of their own or
// nothing is chosen.
int currentEntry(const QComboBox* combo) {
    // Typing in an editable combo can leave currentIndex on the entry chosen before, so the index
    // alone is not enough. If entry 2 reads "Супы" and the user changes the text to "Супы 1", the
    // index may still be 2, but the texts differ and the result is -1.
    const int index = combo->currentIndex();
    if (index < 0 || combo->itemText(index) != combo->currentText()) return -1;
    return index;
}

// Item data of the current entry; kNoChoice without one.
int currentData(const QComboBox* combo) {
    const int entry = currentEntry(combo);
    return entry < 0 ? kNoChoice : combo->itemData(entry).toInt();
}

// The new-entry label: empty for an existing row, else the list's new-entry text.
void showNewEntry(const QComboBox* combo, QLabel* label, const QString& newText) {
    const int entry = currentEntry(combo);
    label->setText(entry >= 0 && combo->itemData(entry).toInt() != kNewEntry ? QString() : newText);
}

// The list's rows, with the card's own entry chosen: its row, or a new entry named by the card.
void fillList(QComboBox* combo, const std::vector<ReferenceEntry>& rows, const QString& name, qint64 id) {
    combo->clear();
    for (const ReferenceEntry& row : rows) combo->addItem(row.text, QVariant(int(row.id)));
    // An id of -1 means the card names no known row. A known id selects its row; an id that is not
    // in the list falls back to the card's name, appended as an item marked kNewEntry. With
    // neither a match nor a name, nothing is chosen and Ok_Click will refuse the list.
    int chosen = id != -1 ? combo->findData(QVariant(int(id))) : -1;
    if (chosen < 0 && !name.isEmpty()) {
        combo->addItem(name, QVariant(kNewEntry));
        chosen = combo->count() - 1;
    }
    // Set explicitly even for -1, because Qt selects the first item by itself when an empty combo
    // receives one. Without this, a card lacking the reference would appear to have the first row
    // chosen.
    combo->setCurrentIndex(chosen);
    if (chosen < 0) combo->setEditText(QString());
}

QString numberText(double v) { return dao::valueText(v); }

void focusTo(QWidget* w) {
    // Does nothing for a null, hidden or disabled widget, so callers can pass the result of
    // element() unchecked. The focus then stays where it was.
    if (w && w->isVisible() && w->isEnabled()) w->setFocus(Qt::OtherFocusReason);
}

// Gives null instead of reading out of range, which also covers the index -1 that QTabBar reports
// when it has no tabs.
template <class T>
T* element(const std::vector<T*>& v, int index) {
    return index >= 0 && index < int(v.size()) ? v[size_t(index)] : nullptr;
}

template <class T>
int positionOf(const std::vector<T*>& v, const QWidget* w) {
    const auto it = std::find(v.begin(), v.end(), w);
    return it == v.end() ? -1 : int(it - v.begin());
}

// Relies on column order, not names: the first selected column is the id and the second the text.
// An empty result gives an empty list.
std::vector<ReferenceEntry> referenceRows(dao::Database& db, const QString& sql) {
    std::vector<ReferenceEntry> rows;
    for (dao::RecordsetPtr rs = db.openRecordset(sql); !rs->eof(); rs->moveNext())
        rows.push_back({rs->value(0).toLongLong(), dao::valueText(rs->value(1))});
    return rows;
}

}  // namespace

CardImportDraft LoadCardImportDraft(dao::Database& db, const CardParams& card) {
    CardImportDraft draft;
    draft.card = card;
    // The name order is what the user sees in the list, with the id deciding between equal names.
    // The eater types below are only searched by id, so they are not sorted by name.
    draft.collections = referenceRows(db, QStringLiteral("SELECT ID, namesh FROM receptur ORDER BY namesh, ID"));
    draft.categories = referenceRows(db, QStringLiteral("SELECT id, tname FROM type_meal ORDER BY tname, id"));
    draft.culinaryKinds = referenceRows(db, QStringLiteral("SELECT id, cname FROM type_culinary ORDER BY cname, id"));
    draft.eaterTypes = referenceRows(db, QStringLiteral("SELECT id, shname FROM type_eating ORDER BY id"));
    return draft;
}

// The order at the end matters: the outer size is set first, because widenCaptionColumn enlarges
// the current width, and the key filter comes last so that it reaches every widget built here.
// Tabs and diet boxes are made later in prepare() and are given the filter there.
ImpCar::ImpCar(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Параметры импорта"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* frame1 = new QGroupBox(this);
    shell::placeInTwips(frame1, {0, 0, 5535, 3375});
    label(frame1, QStringLiteral("Название технологической карты"), {120, 240, 2655, 255});
    Text3 = textBox(frame1, {2880, 240, 2535, 315});
    Text3->setReadOnly(true);
    label(frame1, QStringLiteral("Номер карты"), {120, 600, 2655, 255});
    Text2 = textBox(frame1, {2880, 600, 2535, 315});
    label(frame1, QStringLiteral("Номер рецептуры"), {120, 990, 2655, 255});
    Text6 = textBox(frame1, {2880, 960, 2535, 315});
    label(frame1, QStringLiteral("Сборник рецептур"), {240, 1320, 2535, 375});
    Combo1 = list(frame1, {2880, 1320, 2535, 315});
    Label5 = label(frame1, QString(), {2880, 1680, 2535, 255}, false);
    label(frame1, QStringLiteral("Категория блюд"), {120, 1920, 2655, 255});
    Combo4 = list(frame1, {2880, 1920, 2535, 315});
    Label10 = label(frame1, QString(), {2880, 2280, 2535, 255}, false);
    label(frame1, QStringLiteral("Вид обработки"), {120, 2520, 2655, 255});
    Combo2 = list(frame1, {2880, 2520, 2535, 315});
    Label6 = label(frame1, QString(), {2880, 2880, 2535, 255}, false);
    const std::tuple<QComboBox*, QLabel*, QString> lists[] = {
        {Combo1, Label5, kNewCollection}, {Combo4, Label10, kNewCategory}, {Combo2, Label6, kNewKind}};
    for (const auto& [combo, newLabel, text] : lists) {
        // Captured by name: clang before 16 refuses to capture a structured binding.
        auto indicate = shell::Guarded(
            [combo = combo, newLabel = newLabel, text = text] { showNewEntry(combo, newLabel, text); });
        // Both signals are needed: choosing an entry changes the index, while typing may change
        // only the text. The label has to follow either.
        connect(combo, &QComboBox::currentIndexChanged, this, indicate);
        connect(combo, &QComboBox::editTextChanged, this, indicate);
    }

    TabStrip1 = new QTabBar(this);
    TabStrip1->setFocusPolicy(Qt::ClickFocus);
    shell::placeInTwips(TabStrip1, {0, 3600, 5535, 375});
    connect(TabStrip1, &QTabBar::currentChanged, this, shell::Guarded([this] { TabStrip1_Click(); }));
    Frame2 = new QGroupBox(this);
    shell::placeInTwips(Frame2, {120, 3960, 5295, 1695});
    label(Frame2, QStringLiteral("Тип довольствующегося из XML"), {120, 265, 2655, 255});
    label(Frame2, QStringLiteral("Выход1 блюда из XML"), {120, 650, 2655, 255});
    label(Frame2, QStringLiteral("Выход2 блюда из XML"), {120, 1000, 2655, 255});
    label(Frame2, QStringLiteral("Выход3 блюда из XML"), {120, 1400, 2655, 255});

    Ok = button(this, QStringLiteral("OK"), {3000, 5880, 1215, 315});
    Cancel = button(this, QStringLiteral("Отмена"), {4320, 5880, 1215, 315});
    connect(Ok, &QPushButton::clicked, this, shell::Guarded([this] { Ok_Click(); }));
    connect(Cancel, &QPushButton::clicked, this, shell::Guarded([this] { Cancel_Click(); }));

    Frame3 = new QGroupBox(QStringLiteral("Диеты:"), this);
    shell::placeInTwips(Frame3, {5640, 0, 5535, 5775});
    // Position 0 pages back and position 1 forward; the loop below passes the position to
    // Cmd1_Click.
    Cmd1 = {button(this, QStringLiteral("<"), {5640, 5880, 375, 315}), button(this, QStringLiteral(">"), {10800, 5880, 375, 315})};
    // Position 0 clears all diets and position 1 checks them all, which is why the tip is set on
    // the second button.
    Отметить = {button(this, QStringLiteral("--"), {6585, 5880, 375, 315}),
                button(this, QStringLiteral("+"), {6120, 5880, 375, 315})};
    Отметить[1]->setToolTip(QStringLiteral("Отметить все"));
    for (int i = 0; i < 2; ++i) {
        connect(Cmd1[size_t(i)], &QPushButton::clicked, this, shell::Guarded([this, i] { Cmd1_Click(i); }));
        connect(Отметить[size_t(i)], &QPushButton::clicked, this, shell::Guarded([this, i] { Отметить_Click(i); }));
    }

    shell::setDialogOuterSizeInTwips(this, kOpenWidth, kOuterHeight);
    widenCaptionColumn({frame1, Frame2});
    watchKeys(this);
    // The search is recursive, so it also reaches the line edits inside the editable combos. Those
    // hold the focus and receive the key presses, not the combos themselves.
    for (QWidget* child : findChildren<QWidget*>()) watchKeys(child);
}

void ImpCar::watchKeys(QWidget* widget) { widget->installEventFilter(this); }

// Makes room for captions whose text is wider in the current font than the designed column. It
// finds the right end of the longest caption, then moves or widens the controls and the window by
// the excess. If the longest one ends 20 pixels past the column, fields move 20 pixels right and
// the dialog grows by 20.
void ImpCar::widenCaptionColumn(std::initializer_list<QWidget*> frames) {
    int widest = 0;
    for (QWidget* frame : frames)
        for (const QLabel* l : frame->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (l->x() < captionColumnEnd())
                widest = std::max(widest, l->x() + l->fontMetrics().horizontalAdvance(l->text()) + kCaptionChrome);
    // Kept in a member because addTab creates its fields later, at the designed positions, and
    // must apply the same shift. It is 0 when all captions fit.
    captionShift_ = std::max(0, widest - captionColumnEnd());
    if (captionShift_ == 0) return;
    // First the dialog's own children, then those inside the frames. Geometry is relative to the
    // parent, so widening a frame does not move its fields.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) shiftPastCaptions(w);
    for (QWidget* frame : frames)
        for (QWidget* w : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) shiftPastCaptions(w);
    setFixedSize(width() + captionShift_, height());
}

int ImpCar::captionColumnEnd() { return shell::twipsToPixelsX(kCaptionColumnEnd); }

// Controls starting beyond the caption column are moved, and those reaching its end are widened. A
// caption at 120 with width 2655 ends exactly at 2775 and grows, a field at 2880 moves, and a
// frame spanning the column grows around both. Anything ending earlier keeps its place. Applying
// this twice to one widget would shift it twice.
void ImpCar::shiftPastCaptions(QWidget* w) const {
    if (captionShift_ == 0 || w->isWindow()) return;
    const QRect g = w->geometry();
    // A pixel of rounding either way: the twips of a left and a width round apart.
    if (g.x() > captionColumnEnd()) w->move(g.x() + captionShift_, g.y());
    else if (g.x() + g.width() >= captionColumnEnd() - 1) w->resize(g.width() + captionShift_, g.height());
}

// Expects a newly built dialog: tabs and diet boxes are appended and earlier ones are not removed.
// It must run before the dialog is shown.
void ImpCar::prepare(const CardImportDraft& draft) {
    // Starts from the whole card, so that whatever the dialog does not edit comes back unchanged
    // in handOver_.
    handOver_ = draft.card;
    Text3->setText(draft.card.CardName);
    Text2->setText(draft.card.CardNumber);
    Text6->setText(draft.card.CardNumRec);
    fillList(Combo1, draft.collections, draft.card.CollectionShortName, draft.card.CollectionId);
    fillList(Combo4, draft.categories, draft.card.MealTypeName, draft.card.MealTypeId);
    fillList(Combo2, draft.culinaryKinds, draft.card.CulinaryTypeName, draft.card.CulinaryTypeId);

    auto shortName = [&](qint64 id) {
        for (const ReferenceEntry& e : draft.eaterTypes)
            if (e.id == id) return e.text;
        return QString();
    };
    // Holds whole-number outputs in the order of CardOutputs. Cmm1_Click finds them by that
    // position, which the eater type lists carry as item data.
    ImportXmlOutputs.clear();
    for (const CardOutput& o : draft.card.CardOutputs)
        ImportXmlOutputs.push_back({int(dao::roundHalfEven(o.Output1)), int(dao::roundHalfEven(o.Output2)),
                                    int(dao::roundHalfEven(o.Output3))});
    for (const CardOutput& o : draft.card.CardOutputs) addTab(shortName(o.EaterTypeId), o.EaterTypeId);
    // Each tab starts with its own eater type and the outputs as the package gives them.
    for (size_t i = 0; i < draft.card.CardOutputs.size(); ++i) {
        // Every tab offers the eater types of all outputs. The item data is the output's position
        // j, not the eater type id, so that a choice leads straight to its record in
        // ImportXmlOutputs.
        for (size_t j = 0; j < draft.card.CardOutputs.size(); ++j)
            Cmm1[i]->addItem(shortName(draft.card.CardOutputs[j].EaterTypeId), QVariant(int(j)));
        // Selecting the tab's own eater type is not a user's choice, so Cmm1_Click must not run
        // for it.
        const QSignalBlocker quiet(Cmm1[i]);
        Cmm1[i]->setCurrentIndex(int(i));
        const CardOutput& o = draft.card.CardOutputs[i];
        // Must follow the filling of the list. Adding the first item makes Qt select it, which
        // runs Cmm1_Click and puts the whole-number outputs of record 0 in these fields; the
        // card's own values replace them here.
        Text1[i]->setText(numberText(o.Output1));
        Text4[i]->setText(numberText(o.Output2));
        Text5[i]->setText(numberText(o.Output3));
    }
    // The first tab became current when it was added, so setCurrentIndex(0) emits no signal. The
    // direct call is what shows the list and first output of that tab.
    if (TabStrip1->count() > 0) {
        TabStrip1->setCurrentIndex(0);
        TabStrip1_Click();
    }
    for (const QString& diet : draft.diets) addDiet(diet);
    redrawDiets();
}

void ImpCar::addTab(const QString& caption, qint64 eaterTypeId) {
    // Adding the first tab makes it current and runs TabStrip1_Click while the field vectors are
    // still empty. That is harmless because element() then gives null. The returned index equals
    // the position the new fields get in the vectors below.
    const int k = TabStrip1->addTab(caption);
    // The eater type id stays with the tab. Ok_Click takes it from here, whatever is chosen in the
    // tab's list.
    TabStrip1->setTabData(k, QVariant(eaterTypeId));
    QComboBox* eaterType = list(Frame2, {2880, 240, 2415, 315});
    QLineEdit* first = textBox(Frame2, {2880, 600, 2415, 315});
    first->setMaxLength(kFirstOutputLength);
    QLineEdit* second = textBox(Frame2, {2880, 960, 2415, 315});
    QLineEdit* third = textBox(Frame2, {2880, 1320, 2415, 315});
    // A new element of a control array starts hidden; only the first second and third outputs are
    // shown until a tab change shows the list and the first output of its tab.
    eaterType->hide();
    first->hide();
    if (k > 0) {
        second->hide();
        third->hide();
    }
    connect(eaterType, &QComboBox::currentIndexChanged, this, shell::Guarded([this, k] { Cmm1_Click(k); }));
    // These fields did not exist when the constructor widened the caption column, so the shift is
    // applied to them here.
    for (QWidget* w : {static_cast<QWidget*>(eaterType), static_cast<QWidget*>(first), static_cast<QWidget*>(second),
                       static_cast<QWidget*>(third)})
        shiftPastCaptions(w);
    Cmm1.push_back(eaterType);
    Text1.push_back(first);
    Text4.push_back(second);
    Text5.push_back(third);
    for (QWidget* w : {static_cast<QWidget*>(eaterType), static_cast<QWidget*>(first), static_cast<QWidget*>(second),
                       static_cast<QWidget*>(third)}) {
        // The constructor's pass over the children is over by now, so the new fields and the line
        // edits inside the lists need the filter here.
        watchKeys(w);
        for (QWidget* child : w->findChildren<QWidget*>()) watchKeys(child);
    }
}

// Places the box by its running number. Number 17 falls in column 1, row 2, at 2940 and 1020
// twips. Number 30 lands on the same spot as number 0, since every page uses the same area, so the
// box starts hidden and redrawDiets shows one page at a time.
void ImpCar::addDiet(const QString& caption) {
    const int j = int(Ch1.size());
    auto* box = new QCheckBox(caption, Frame3);
    const int column = (j / kDietsPerColumn) % 2;
    shell::placeInTwips(box, {240 + column * 2700, 360 + (j % kDietsPerColumn) * 330, 2500, 255});
    box->hide();
    watchKeys(box);
    Ch1.push_back(box);
}

// Hides the list and first output of every tab before showing those of the current one, because
// they all lie at the same place in Frame2. With no tab, nothing is shown.
void ImpCar::TabStrip1_Click() {
    for (QWidget* w : Cmm1) w->hide();
    for (QWidget* w : Text1) w->hide();
    const int k = TabStrip1->currentIndex();
    if (QWidget* w = element(Cmm1, k)) w->show();
    if (QWidget* w = element(Text1, k)) w->show();
}

// Copies the outputs of the chosen eater type's record into the fields of tab index. Choosing the
// third entry on the first tab puts record 2 in Text1[0], Text4[0] and Text5[0]. The tab keeps its
// own eater type id, so only the amounts change.
void ImpCar::Cmm1_Click(int index) {
    QComboBox* eaterType = element(Cmm1, index);
    if (!eaterType) return;
    const int entry = currentEntry(eaterType);
    // A typed text that matches no entry leaves the outputs as they are.
    if (entry < 0) return;
    const int record = eaterType->itemData(entry).toInt();
    if (record < 0 || record >= int(ImportXmlOutputs.size())) return;
    const ImportXmlOutput& o = ImportXmlOutputs[size_t(record)];
    if (QLineEdit* t = element(Text1, index)) t->setText(QString::number(o.XmlOutput1).left(kFirstOutputLength));
    if (QLineEdit* t = element(Text4, index)) t->setText(QString::number(o.XmlOutput2));
    if (QLineEdit* t = element(Text5, index)) t->setText(QString::number(o.XmlOutput3));
}

// FirstDietColumn is the left column of the page shown and moves in steps of two.
void ImpCar::Cmd1_Click(int index) {
    const int n = int(Ch1.size());
    if (index == 0) {
        FirstDietColumn -= 2;
        // Already on the first page: the position is put back to 0, and no redraw is needed
        // because the visible boxes have not changed.
        if (FirstDietColumn < 0) {
            FirstDietColumn = 0;
            return;
        }
    } else {
        // The left column of the last page that has a diet. With 30 diets it is 2 * (29 / 30) = 0,
        // so there is no second page; with 31 it is 2 * (30 / 30) = 2. An empty list stays at 0.
        const int lastPage = n >= 1 ? 2 * ((n - 1) / kDietsPerPage) : 0;
        FirstDietColumn = std::min(FirstDietColumn + 2, lastPage);
    }
    redrawDiets();
}

// Shows at most 30 boxes from the current left column. With 31 diets and FirstDietColumn at 2, the
// range runs from 30 to min(60, 31), so one box appears.
void ImpCar::redrawDiets() {
    for (QCheckBox* box : Ch1) box->hide();
    const int first = FirstDietColumn * kDietsPerColumn;
    const int end = std::min((FirstDietColumn + 2) * kDietsPerColumn, int(Ch1.size()));
    for (int j = first; j < end; ++j) Ch1[size_t(j)]->show();
}

// Affects the diets on all pages, not just the visible ones.
void ImpCar::Отметить_Click(int index) {
    for (QCheckBox* box : Ch1) box->setChecked(index == 1);
}

// Checks the fields in order and stops at the first failure with a message, moving the focus to
// the field where one is given. Until every check has passed, neither confirmed nor handOver_ is
// touched, so a refused OK leaves the dialog open with its result unchanged.
void ImpCar::Ok_Click() {
    auto refuse = [](const char* message, QWidget* field) {
        ui::msgBox(QString::fromUtf8(message), ui::OkOnly | ui::Exclamation);
        if (field) focusTo(field);
    };
    if (Text3->text().isEmpty()) return refuse("Обязательно заполните название технологической карты.", Text3);
    if (Text2->text().isEmpty()) return refuse("Обязательно заполните номер технологической карты.", Text2);
    // kNoChoice covers both an empty list field and a typed text that matches no entry. An entry
    // appended by fillList from the card counts as a choice.
    if (currentData(Combo1) == kNoChoice) return refuse("Обязательно выберите сборник рецептур.", Combo1);
    if (currentData(Combo4) == kNoChoice) return refuse("Обязательно выберите категорию блюд.", Combo4);
    if (currentData(Combo2) == kNoChoice) return refuse("Обязательно выберите вид кулинарной обработки.", Combo2);
    std::vector<CardOutput> outputs;
    for (int k = 0; k < TabStrip1->count(); ++k) {
        CardOutput o;
        o.EaterTypeId = TabStrip1->tabData(k).toLongLong();
        o.Output1 = dao::parseNumber(Text1[size_t(k)]->text());
        o.Output2 = dao::parseNumber(Text4[size_t(k)]->text());
        o.Output3 = dao::parseNumber(Text5[size_t(k)]->text());
        // Written as a negated comparison so that a NaN is refused along with zero and negative
        // values. Only the first output must be positive.
        if (!(o.Output1 > 0)) {
            refuse("Выход блюда должен быть больше нуля.", nullptr);
            // Brings up the tab with the refused output, since the message does not say which tab
            // it is.
            TabStrip1->setCurrentIndex(k);
            return;
        }
        outputs.push_back(o);
    }

    confirmed = true;
    handOver_.CardName = Text3->text();
    handOver_.CardNumber = Text2->text();
    handOver_.CardNumRec = Text6->text();
    // A new entry is named and given no id, so that the importer creates it.
    const std::tuple<QComboBox*, QString*, qint64*> references[] = {
        {Combo1, &handOver_.CollectionShortName, &handOver_.CollectionId},
        {Combo4, &handOver_.MealTypeName, &handOver_.MealTypeId},
        {Combo2, &handOver_.CulinaryTypeName, &handOver_.CulinaryTypeId},
    };
    for (const auto& [combo, name, id] : references) {
        // Cannot be kNoChoice here, as the checks above have refused that. For an existing row
        // only the id is taken, and the name stays as the card brought it.
        const int data = currentData(combo);
        if (data == kNewEntry) {
            *name = combo->currentText();
            *id = -1;
        } else {
            *id = data;
        }
    }
    if (TabStrip1->count() > 0) handOver_.CardOutputs = outputs;
    accept();
}

void ImpCar::Cancel_Click() { reject(); }

// Finds which known control holds the focus and, for the per-tab fields, which tab it belongs to.
// It climbs from the focused widget to its parents, because the focus of an editable combo sits in
// its inner line edit. For a single control index is 0; for others, such as a diet box or the tab
// strip, the result is null.
QWidget* ImpCar::focusedControl(int& index) const {
    index = 0;
    for (QWidget* w = focusWidget(); w && w != this; w = w->parentWidget()) {
        for (const std::vector<QWidget*>& arrayOf :
             {std::vector<QWidget*>(Cmm1.begin(), Cmm1.end()), std::vector<QWidget*>(Text1.begin(), Text1.end()),
              std::vector<QWidget*>(Text4.begin(), Text4.end()), std::vector<QWidget*>(Text5.begin(), Text5.end())}) {
            const int at = positionOf(arrayOf, w);
            if (at >= 0) {
                index = at;
                return w;
            }
        }
        for (QWidget* single : {static_cast<QWidget*>(Text3), static_cast<QWidget*>(Text2), static_cast<QWidget*>(Text6),
                                static_cast<QWidget*>(Combo1), static_cast<QWidget*>(Combo4), static_cast<QWidget*>(Combo2),
                                static_cast<QWidget*>(Ok), static_cast<QWidget*>(Cancel)})
            if (w == single) return w;
    }
    return nullptr;
}

// Moves from Text3 through the card fields and lists to the outputs of tab index, then to Ok.
// Enter on Ok submits, while Enter on Cancel goes back to Text3 instead of closing. Without a
// known focused control it does nothing.
void ImpCar::FocusNextField(int index) {
    int at = 0;
    QWidget* focused = focusedControl(at);
    if (!focused) return;
    if (focused == Text3) focusTo(Text2);
    else if (focused == Text2) focusTo(Text6);
    else if (focused == Text6) focusTo(Combo1);
    else if (focused == Combo1) focusTo(Combo4);
    else if (focused == Combo4) focusTo(Combo2);
    else if (focused == Combo2) focusTo(element(Cmm1, index));
    else if (positionOf(Cmm1, focused) >= 0) focusTo(element(Text1, index));
    else if (positionOf(Text1, focused) >= 0) focusTo(element(Text4, index));
    else if (positionOf(Text4, focused) >= 0) focusTo(element(Text5, index));
    else if (positionOf(Text5, focused) >= 0) focusTo(Ok);
    else if (focused == Ok) Ok_Click();
    else if (focused == Cancel) focusTo(Text3);
}

bool ImpCar::handleKey(int key, Qt::KeyboardModifiers modifiers) {
    // Only these three modifiers count. Qt marks the keypad's Enter with a keypad modifier, which
    // would otherwise keep it from being taken as a plain Enter.
    const Qt::KeyboardModifiers mask = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (mask == Qt::NoModifier) {
            int index = 0;
            focusedControl(index);
            FocusNextField(index);
        } else if (mask == Qt::ControlModifier) {
            Ok_Click();
        }
        // Enter is consumed with any modifiers, even where no action follows, so QDialog never
        // applies its own default-button handling. Escape below is treated the same way.
        return true;
    }
    if (key == Qt::Key_Escape) {
        if (mask == Qt::NoModifier) Cancel_Click();
        return true;
    }
    return false;
}

// Returning true ends the key press here. Otherwise it would travel from an inner line edit to its
// combo and on to the dialog, which carry the same filter, and one Enter could advance several
// fields.
bool ImpCar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    bool handled = false;
    shell::RunGuarded([&] { handled = handleKey(key->key(), key->modifiers()); });
    return handled;
}

// The returned function holds a reference to db and the owner pointer, so both must outlive it.
// Every call reads the reference lists anew and opens its own dialog. When the user cancels, card
// is left exactly as it was passed in.
CardParamsOverride CardParamsFromDialog(dao::Database& db, QWidget* owner) {
    return [&db, owner](CardParams& card) {
        ImpCar dialog(owner);
        dialog.prepare(LoadCardImportDraft(db, card));
        ui::execDialog(dialog);
        if (dialog.confirmed) card = dialog.handOver();
    };
}

}  // namespace newdatabase
