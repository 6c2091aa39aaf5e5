/*
 * Builds and runs one dialog that edits a row of many different lists, with its fields laid out
 * from a schema chosen by the list code. Loading opens the row, defines and places the fields,
 * fills and connects the controls, and then applies what is special to the list code. The vectors
 * layout, placement.fields, controls, labels and tags share one index, by which other code
 * addresses a field. User input passes through fieldEvent to the handlers, and OK hands the form
 * to SaveRecord. Closing by any other way asks first when there are unsaved changes.
 */
#include "recordeditor/frmsd1.h"

#include "recordeditor/lookups.h"

#include "calc/common.h"
#include "database/access.h"
#include "database/menutype.h"
#include "listwindow/services.h"
#include "platform/ui/messages.h"
#include "recordeditor/events.h"
#include "recordeditor/fieldvalues.h"
#include "recordeditor/save.h"
#include "recordeditor/widgets.h"
#include "shell/combo.h"
#include "shell/guard.h"
#include "shell/listcodes.h"
#include "shell/runstate.h"
#include "listwindow/search.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>

namespace recordeditor {

namespace {

// The list codes whose dialog closes without asking: the print parameters and the search.
bool closesWithoutQuestion(int code) { return code == shell::ListCodePrintParams || code == shell::ListCodeSearch || code == shell::ListCodeCardPrintParams; }

// The search and the outputs of a dish category have no row.
bool opensNoRow(int code) { return code == shell::ListCodeSearch || code == shell::ListCodeCategoryOutputs; }

}  // namespace

// Form_Load can fail without throwing, for instance when the row is gone; loaded_ then stays false
// and the field events are not attached, as there are no fields. Whoever creates the dialog has to
// allow for such a form.
frmSD1::frmSD1(const EditorRequest& request, QWidget* parent) : QDialog(parent), request(request) {
    Frame1 = new QFrame(this);
    Ok = new QPushButton(QStringLiteral("OK"), this);
    Cancel = new QPushButton(QStringLiteral("Отмена"), this);
    Help = new QPushButton(QStringLiteral("Помощь"), this);
    // Without this QDialog would let Enter in a field press one of the buttons, since push buttons
    // in a dialog are auto-default.
    for (QPushButton* b : {Ok, Cancel, Help}) b->setAutoDefault(false);
    connect(Ok, &QPushButton::clicked, this, shell::Guarded([this] { Ok_Click(); }));
    connect(Cancel, &QPushButton::clicked, this, shell::Guarded([this] { Cancel_Click(); }));
    Form_Load();
    if (loaded_) attachFieldEvents(*this);
}

frmSD1::~frmSD1() { database::CloseRecordset(RowRs); }

// The order matters: the row must be open before the schema and the field values are read, the
// controls must exist before the steps that look them up by index, and the caption comes late
// because it uses RowTitle, which buildFields sets.
void frmSD1::Form_Load() {
    shell::runState().LastFindCode = listwindow::searchCycle().FindCode;
    EditorListCode = request.listCode;
    if (EditorListCode == shell::ListCodeExpense) LineDate = request.ReportDate;
    if (EditorListCode == shell::ListCodeSpisanie) LineDate = request.LineEditorDate;
    // Steps after buildFields change controls that are already connected, so their events arrive
    // during loading; this flag stays set until the end to mark them as not coming from the user.
    // The early return has to clear it too.
    EditorLoading = true;
    Saved = false;
    // A copy counts as changed from the start, so closing it untouched still asks whether to save.
    EditorChanged = request.copy;
    if (RecordId == 0) IsCommentLine = false;
    RowLocked = false;
    RowSql = RecordSql(EditorListCode, RecordId, request.grid);
    if (!openRow()) {
        EditorLoading = false;
        return;
    }
    LayoutContext context;
    layout = DefineFieldSchema(EditorListCode, &context, request);
    // This category holds while buildFields fills the lists; setDishCategoryFilter replaces it
    // afterwards.
    DishListCategoryId = context.dishCategory;
    if (EditorListCode == shell::ListCodeRecipes) {
        IsCommentLine = context.recipeLine == RecipeLine::Comment || context.recipeLine == RecipeLine::CommentNested;
        IsNestedDishLine = context.recipeLine == RecipeLine::NestedDish || context.recipeLine == RecipeLine::CommentNested;
    }
    placement = placeFields(layout, EditorListCode, captionMeasure(this));
    buildFields();
    // A nonzero status in an existing row means an interval; a new row starts with the exact
    // value.
    if (EditorListCode == shell::ListCodeRaspsCall) applyExactOrInterval(existingRow() && dao::val(rowValue(QStringLiteral("status")).toString()) != 0);
    setUpStockLine();
    sizeWindow();
    if (EditorListCode == shell::ListCodeMenuReqDishCell)
        setWindowTitle(database::GetFieldValue(QStringLiteral("SELECT cname FROM card_recipes WHERE id = ?1"),
                                               QStringLiteral("cname"), {request.grid.dishId}).toString());
    if (EditorListCode == shell::ListCodeSearch) setUpSearch();
    setDishCategoryFilter();
    if (EditorListCode == shell::ListCodePrintParams || EditorListCode == shell::ListCodeCardPrintParams) setUpPrintParameters();
    presetNewRow();
    if (EditorListCode == shell::ListCodeRecipes) setUpRecipeLine();
    if (EditorListCode == shell::ListCodeMenuReqProductCell)
        setWindowTitle(QStringLiteral("Продукт: ") +
                       database::GetFieldValue(QStringLiteral("SELECT pname FROM products WHERE id = ?1"),
                                               QStringLiteral("pname"), {request.grid.productId}).toString());
    setCaption();
    EditorLoading = false;
    loaded_ = true;
}

// Opens the edited row; false, once the user has been told, when the row of a change or copy is
// missing or cannot be read.
bool frmSD1::openRow() {
    const int code = EditorListCode;
    const long long id = RecordId;
    if (opensNoRow(code)) return true;
    // The grid cells are working-copy rows, the print parameters the one settings row.
    const bool alwaysOpened = ((code == shell::ListCodeMenuReqDishCell || code == shell::ListCodeMenuReqProductCell) && id == 0) || code == shell::ListCodePrintParams || code == shell::ListCodeCardPrintParams;
    // A new row has nothing to open, so RowRs stays empty and rowValue answers each request with
    // an empty QVariant.
    if (!alwaysOpened && id <= 0) return true;
    try {
        RowRs = database::Db->openRecordset(RowSql.sql, RowSql.params);
    } catch (const dao::DaoError& e) {
        // A query that fails is not a missing row: the user sees what failed.
        RowRs.reset();
        calc::ReportCalcError(e);
        return false;
    }
    // A grid cell may have no row yet, so an empty result is accepted for it. The print parameters
    // go on to the check below, because without their settings row there is nothing to edit.
    if (alwaysOpened && code != shell::ListCodePrintParams && code != shell::ListCodeCardPrintParams) return true;
    if (!RowRs->eof()) return true;
    ui::msgBox(QStringLiteral("Не найдена %1 запись. Обновите окно (F5), выделите другую строку.")
                   .arg(request.copy ? QStringLiteral("копируемая") : QStringLiteral("редактируемая")),
               ui::OkOnly | ui::Exclamation, ui::appTitle());
    return false;
}

// False for a new row and also for grid cells and print parameters opened with id 0, even when
// their recordset holds a row.
bool frmSD1::existingRow() const { return RecordId > 0 && RowRs && !RowRs->eof(); }

// An absent recordset, row or column gives an empty QVariant, so callers can ask for any name
// without testing first.
QVariant frmSD1::rowValue(const QString& name) const {
    if (!RowRs || RowRs->eof() || name.isEmpty() || !RowRs->hasField(name)) return {};
    return RowRs->value(name);
}

void frmSD1::buildFields() {
    const int n = int(layout.size());
    // All three vectors get their full size before the loop, because the loaders called in it
    // reach the control and the tag by index. A field kind without a control keeps a null pointer.
    controls.assign(n, nullptr);
    labels.assign(n, nullptr);
    tags.assign(n, QString());
    const int titleField = shell::ListFlag(EditorListCode);
    for (int i = 0; i < n; ++i) {
        const FieldSpec& f = layout[i];
        QWidget* control = makeFieldControl(f, placement.fields[i], Frame1);
        controls[i] = control;
        // A locked row shows its values but lets none be edited; code that enables a control later
        // has to test RowLocked again, as applyExactOrInterval does.
        if (control) control->setEnabled(!RowLocked);
        switch (f.kind) {
        case KindText: loadText(i); break;
        case KindCombo: loadList(i); break;
        case KindCheck: loadCheck(i); break;
        case KindDate: loadDate(i); break;
        case KindTime: loadTime(i); break;
        case KindMemo:
        case KindTextList:
        case KindSpinText: loadPlainText(i); break;
        case KindOption: loadOption(i); break;
        default: break;
        }
        const bool namesRow = f.kind == KindText || f.kind == KindCombo || f.kind == KindMemo ||
                              f.kind == KindTextList || f.kind == KindSpinText;
        // Taken right after loading, so RowTitle keeps the stored name for the caption even if the
        // user edits the field later.
        if (namesRow && i == titleField) RowTitle = fieldText(i);
        labels[i] = makeFieldLabel(f, placement.fields[i], Frame1);
        // Connected only after the value is loaded, so filling a control raises no field event.
        if (control) connectEvents(i);
    }
}

// Maps the signals of each control type to two events: Click for a choice or a tick, Change for
// edited content. Picking another entry in an editable list can raise both, and of two exclusive
// radio buttons the one switched off reports a Click as well.
void frmSD1::connectEvents(int i) {
    QWidget* c = controls[i];
    const auto on = [this, i](FieldEvent e) { return shell::Guarded([this, i, e] { fieldEvent(i, e); }); };
    if (auto* e = qobject_cast<QLineEdit*>(c)) connect(e, &QLineEdit::textChanged, this, on(FieldEvent::Change));
    if (auto* b = qobject_cast<QComboBox*>(c)) {
        connect(b, &QComboBox::currentIndexChanged, this, on(FieldEvent::Click));
        connect(b, &QComboBox::editTextChanged, this, on(FieldEvent::Change));
    }
    if (auto* b = qobject_cast<QCheckBox*>(c)) connect(b, &QCheckBox::toggled, this, on(FieldEvent::Click));
    if (auto* b = qobject_cast<QRadioButton*>(c)) connect(b, &QRadioButton::toggled, this, on(FieldEvent::Click));
    if (auto* d = qobject_cast<QDateTimeEdit*>(c)) connect(d, &QDateTimeEdit::dateTimeChanged, this, on(FieldEvent::Change));
    if (auto* m = qobject_cast<QPlainTextEdit*>(c)) connect(m, &QPlainTextEdit::textChanged, this, on(FieldEvent::Change));
}

// --- field access ---

QLineEdit* frmSD1::text(int i) const { return i >= 0 && i < int(controls.size()) ? qobject_cast<QLineEdit*>(controls[i]) : nullptr; }
// Like the other typed accessors, gives null for an index out of range or a control of another
// type, so a caller can probe a field and skip it when it is not there.
QComboBox* frmSD1::combo(int i) const { return i >= 0 && i < int(controls.size()) ? qobject_cast<QComboBox*>(controls[i]) : nullptr; }
QCheckBox* frmSD1::check(int i) const { return i >= 0 && i < int(controls.size()) ? qobject_cast<QCheckBox*>(controls[i]) : nullptr; }
QDateTimeEdit* frmSD1::dateField(int i) const {
    return i >= 0 && i < int(controls.size()) ? qobject_cast<QDateTimeEdit*>(controls[i]) : nullptr;
}
QPlainTextEdit* frmSD1::memo(int i) const {
    return i >= 0 && i < int(controls.size()) ? qobject_cast<QPlainTextEdit*>(controls[i]) : nullptr;
}
QRadioButton* frmSD1::option(int i) const {
    return i >= 0 && i < int(controls.size()) ? qobject_cast<QRadioButton*>(controls[i]) : nullptr;
}

// Check boxes, radio buttons and date fields have no text here and give an empty string; use
// valueDiffersFromTag or the typed accessors for them.
QString frmSD1::fieldText(int i) const {
    if (QLineEdit* e = text(i)) return e->text();
    if (QComboBox* b = combo(i)) return b->currentText();
    if (QPlainTextEdit* m = memo(i)) return m->toPlainText();
    return {};
}

// Returns 0 when nothing is chosen, and also when the field is no list, so 0 cannot be told apart
// from an entry whose id is 0.
long long frmSD1::chosenId(int i) const {
    QComboBox* b = combo(i);
    return b && b->currentIndex() >= 0 ? shell::comboItemData(b, b->currentIndex()) : 0;
}

// Chooses the first entry with this id and records its position as the unchanged state; without a
// match it returns -1 and leaves choice and tag alone. On a connected field the Click event fires
// inside setCurrentIndex, so its handler still sees the old tag.
int frmSD1::selectId(int i, long long id) {
    QComboBox* b = combo(i);
    if (!b) return -1;
    for (int k = 0; k < b->count(); ++k) {
        if (shell::comboItemData(b, k) != id) continue;
        b->setCurrentIndex(k);
        tags[i] = QString::number(k);
        return k;
    }
    return -1;
}

void frmSD1::clearChoice(int i) {
    if (QComboBox* b = combo(i)) b->setCurrentIndex(-1);
    // Matches the index -1 of an empty list box, so the cleared field counts as unchanged. The tag
    // is written without a range check, so i must be a valid field index.
    tags[i] = QStringLiteral("-1");
}

// The qualification is needed: inside the class the bare name finds this member, not the free
// function.
int frmSD1::FieldIndexByCaption(const QString& caption) const { return recordeditor::FieldIndexByCaption(layout, caption); }

// --- dialog services ---

void frmSD1::MarkChanged() {
    // A copy has EditorChanged set but no star in its caption, so testing the flag alone would
    // leave its first edit unmarked.
    if (!(windowTitle() + QLatin1Char(' ')).contains(QLatin1Char('*')) || !EditorChanged) {
        setWindowTitle(windowTitle() + QStringLiteral(" *"));
        EditorChanged = true;
    }
}

// Compares in the form in which each tag is kept: "1" or "0" for ticks, the entry's position for
// lists, the display text for dates, and the plain text for the rest.
bool frmSD1::valueDiffersFromTag(int i) const {
    if (QCheckBox* b = check(i)) return (b->isChecked() ? QStringLiteral("1") : QStringLiteral("0")) != tags[i];
    if (QRadioButton* o = option(i)) return (o->isChecked() ? QStringLiteral("1") : QStringLiteral("0")) != tags[i];
    if (QComboBox* b = combo(i)) return b->currentIndex() != int(dao::val(tags[i]));
    // Formatting must match how the tag was written: a time field compares date and time, a date
    // field the date alone, otherwise a midnight time could look like a change.
    if (QDateTimeEdit* d = dateField(i))
        return valueText(layout[i].kind == KindTime ? QVariant(d->dateTime()) : QVariant(d->date())) != tags[i];
    return fieldText(i) != tags[i];
}

void frmSD1::fieldEvent(int index, FieldEvent event) {
    if (index < 0 || index >= int(layout.size())) return;
    onFieldEvent(*this, index, event);
}

// With interval true the exact field, which is the one with an empty caption, is disabled and the
// two bounds are enabled; with false it is the reverse. A locked row keeps all three disabled.
void frmSD1::applyExactOrInterval(bool interval) {
    const int exact = FieldIndexByCaption(QString());
    if (QRadioButton* o = option(FieldIndexByCaption(QStringLiteral("Интервал")))) {
        // Keeps this button's own toggled signal from coming back through fieldEvent while the
        // state is being set by code.
        const QSignalBlocker block(o);
        o->setChecked(interval);
    }
    if (QRadioButton* o = option(FieldIndexByCaption(QStringLiteral("Точно")))) {
        const QSignalBlocker block(o);
        o->setChecked(!interval);
    }
    if (QLineEdit* e = text(exact)) e->setEnabled(!interval && !RowLocked);
    for (const char* bound : {"От", "До"})
        if (QLineEdit* e = text(FieldIndexByCaption(QString::fromUtf8(bound)))) e->setEnabled(interval && !RowLocked);
}

// The save closes the dialog itself (or hides the search) when it succeeds.
bool frmSD1::saveRecord() {
    AskPendingSellByQuestion(*this);
    return SaveRecord(*this);
}

void frmSD1::Ok_Click() { saveRecord(); }

// True means that the caller may close the dialog. Choosing to save returns false in either case,
// since SaveRecord does the closing itself.
bool frmSD1::confirmClose() {
    if (!EditorChanged || closesWithoutQuestion(EditorListCode)) return true;
    switch (ui::msgBox(QStringLiteral("Сохранить изменения?"), ui::YesNoCancel | ui::Exclamation, ui::appTitle())) {
    case ui::Yes:
        // A refused save keeps the dialog open with the user's input; a successful one closes it.
        Ok_Click();
        return false;
    case ui::No:
        // The changes are given up, so a further attempt to close does not ask again.
        EditorChanged = false;
        return true;
    default:
        return false;
    }
}

void frmSD1::Cancel_Click() { reject(); }

// QDialog also sends Esc and the window's close button here, so the question covers them as well
// as the Cancel button.
void frmSD1::reject() {
    if (confirmClose()) QDialog::reject();
}

// --- after the field loop ---

// Widens each list's box to its longest entry, as far as the screen reaches; the width the frame
// then needs to hold the boxes.
int frmSD1::widenListsToEntries(int frameWidth) {
    constexpr int kFrameMargin = 8;
    const int screenWidth = screen() ? screen()->availableGeometry().width() - 2 * kFrameMargin : frameWidth;
    for (QWidget* control : controls) {
        auto* box = qobject_cast<QComboBox*>(control);
        if (!box || box->count() == 0) continue;
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // The size hint covers the longest entry because of the policy set above. A box at x = 100
        // with width 150 and hint 260 becomes 260 wide; its right edge is then 359, so the frame
        // needs at least 367. Boxes are only widened, never narrowed.
        const int wanted = std::min(box->sizeHint().width(), screenWidth - box->x());
        if (wanted > box->width()) box->resize(wanted, box->height());
        frameWidth = std::max(frameWidth, box->geometry().right() + kFrameMargin);
    }
    return frameWidth;
}

// Needs the filled lists, since their entries can widen the frame beyond the planned placement,
// and with it the window.
void frmSD1::sizeWindow() {
    const GridPlacement& g = placement;
    QRect frame = toPixels(g.frame);
    frame.setWidth(widenListsToEntries(frame.width()));
    Frame1->setGeometry(frame);
    // Converts a single coordinate from layout units to pixels by passing it as the top of an
    // otherwise empty rectangle.
    const int buttonTop = toPixels(Rect{0, g.buttonTop, 0, 0}).top();
    int left = 50;
    for (QPushButton* b : {Ok, Cancel, Help}) {
        b->setGeometry(toPixels(Rect{left, g.buttonTop, 1215, kControlHeight}));
        // The buttons start at 50, 1370 and 2690 layout units; a width of 1215 leaves a gap of 105
        // between them.
        left += 1320;
    }
    // The window's height in the layout counts its title bar and borders, which the window
    // system adds here.
    setFixedSize(frame.width() + 6, buttonTop + toPixels(Rect{0, kControlHeight + 200, 0, 0}).top());
    // The buttons follow the fields in the tab order.
    std::vector<std::pair<int, QWidget*>> order;
    // Fields without a control or with a negative tab index stay out of the chain.
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i] && g.fields[i].tabIndex >= 0) order.push_back({g.fields[i].tabIndex, controls[i]});
    // A stable sort keeps fields that share a tab index in their layout order.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QWidget* previous = nullptr;
    for (const auto& [tab, w] : order) {
        // setTabOrder links two widgets at a time, so the chain is built by carrying the previous
        // one along, into the button loop as well.
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    for (QPushButton* b : {Ok, Cancel, Help}) {
        if (previous) setTabOrder(previous, b);
        previous = b;
    }
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centres within the available area, which leaves out task bars: a dialog 800 wide in an
        // area of 1920 starts 560 from its left edge.
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
}

void frmSD1::setUpSearch() {
    listwindow::searchCycle().ListSyncFlag2 = false;  // a fresh dialog begins no new cycle of its own
    if (QComboBox* b = combo(0)) b->setEditText(QString());
    setWindowTitle(QStringLiteral("Найти: ") + request.FindText);
    Ok->setText(QStringLiteral("Найти далее"));
}

// Reads the category from the list that holds it, which differs by list code, so the lists must be
// loaded already. In all other cases -1 is set, replacing the category from the schema.
void frmSD1::setDishCategoryFilter() {
    if (EditorListCode == shell::ListCodePlanMenu && RecordId != 0) DishListCategoryId = chosenId(2);
    else if (EditorListCode == shell::ListCodeDayMenu && !database::MenuTypeGroupsByMeal(DayMenuTypeStatus)) DishListCategoryId = chosenId(0);
    else DishListCategoryId = -1;
}

// Gathers the form's state at the moment of the call, so lists filled before setDishCategoryFilter
// are narrowed by a different category than those filled after it.
shell::ComboNarrowing frmSD1::narrowing() const {
    return {.DishListCategoryId = DishListCategoryId, .NewRowDishId = NewRowDishId, .CopyRecordMode = request.copy,
            .CurrentRecordId = RecordId};
}

void frmSD1::setUpPrintParameters() {
    if (request.PrintKind == 0) {
        const QVariant allPrint = database::GetFieldValue(QStringLiteral("SELECT allPrint FROM INF WHERE idlu = 1"),
                                                          QStringLiteral("allPrint"));
        // The stored number is itself the index of the check box to tick; a number that fits no
        // check box ticks nothing.
        if (QCheckBox* b = check(int(dao::val(allPrint.toString())))) b->setChecked(true);
    }
    if (EditorListCode == shell::ListCodePrintParams) {
        const QVariant out = database::GetFieldValue(QStringLiteral("SELECT out FROM INF WHERE idlu = 1"), QStringLiteral("out"));
        // The second group of check boxes begins at field 4, so a stored 1 ticks field 5.
        if (QCheckBox* b = check(int(dao::val(out.toString())) + 4)) b->setChecked(true);
    }
    // This leads to no question on closing, since closesWithoutQuestion covers both print codes.
    EditorChanged = true;
}

// Remembers the variant tick and the main line as loaded, before the user can change them;
// variantFollowUp later needs both to see that a line has stopped being a variant and which group
// it left.
void frmSD1::setUpRecipeLine() {
    LoadedVariantFlag = check(6) && check(6)->isChecked();
    LoadedMainLineId = chosenId(8);
    // The main line can be chosen only while field 7 is ticked or the line was loaded as a
    // variant.
    if (QComboBox* b = combo(8))
        b->setEnabled(!RowLocked && ((check(7) && check(7)->isChecked()) || LoadedVariantFlag));
}

void frmSD1::setCaption() {
    const int code = EditorListCode;
    static const std::vector<int> ownCaption = {shell::ListCodeSearch, shell::ListCodeMenuReqDishCell, shell::ListCodeMenuReqProductCell};
    // These codes got their titles earlier, from setUpSearch or directly in Form_Load, and the
    // general caption would overwrite them.
    if (std::find(ownCaption.begin(), ownCaption.end(), code) != ownCaption.end()) return;
    // A copy is captioned as new although RecordId still names the row it was copied from.
    const bool isNew = RecordId == 0 || request.copy;
    QString caption;
    switch (code) {
    case shell::ListCodePrintParams:
    case shell::ListCodeCardPrintParams: caption = shell::ListCaption(shell::ListCodePrintParams); break;
    case shell::ListCodeCategoryOutputs: caption = QStringLiteral("Выход по категориям блюд"); break;
    case shell::ListCodeOrganisation: caption = shell::ListCaption(code) + QStringLiteral(": ") + RowTitle; break;
    case shell::ListCodeVitaminReport: caption = shell::ListCaption(code) + QStringLiteral(": ") + fieldText(2); break;
    default: caption = shell::ListCaption(code) + QStringLiteral(": ") + (isNew ? QStringLiteral("Новая") : RowTitle);
    }
    setWindowTitle(caption);
}

}  // namespace recordeditor
