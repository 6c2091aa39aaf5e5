/*
 * Runs the editing of one product from loading its row to handing the result back. Form_Load()
 * builds the controls from two field tables and keeps the loaded values as tags; the change
 * signals compare against these tags and call MarkChanged(). One event filter on the fields and
 * buttons drives the Enter walk and the checks on leaving a box. Ok_Click() collects the fields in
 * draft(), saves them and closes, while reject() asks first when the title carries the change
 * mark. The flags loaded_ and closed_ keep events from acting on a window that is half built or
 * already closed.
 */
#include "cards/frmprod.h"

#include "cards/editorsupport.h"
#include "cards/fieldpanel.h"
#include "cards/guard.h"
#include "database/access.h"
#include "listwindow/addedcard.h"
#include "platform/ui/buttonkeys.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "recordeditor/numberentry.h"
#include "recordeditor/widgets.h"
#include "shell/combo.h"
#include "shell/combotypeahead.h"
#include "shell/listcodes.h"
#include "shell/mainmenu.h"
#include "shell/mainmenu_commands.h"
#include "shell/mainwindow.h"
#include "shell/vitamins.h"
#include "shell/windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace cards {

using namespace recordeditor;

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kGroupField = 0, kVatField = 9;

QString withDecimalComma(QString text) { return text.replace(QLatin1Char('.'), QLatin1Char(',')); }

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

QString closingQuestion() {
    return QStringLiteral("Были внесены изменения. Сохранить и закрыть? \"Да\" – сохранить, \"Нет\" – не сохранять, "
                          "\"Отмена\" – не выходить.");
}

}  // namespace

QString normsAdviceText() {
    return QStringLiteral("Рекомендуется добавить продукт в справочник \"Нормы питания\" по всем типам довольствующихся для "
                          "корректного выполнения различных отчетов, например \"Анализа плана меню на соответствие нормам "
                          "питания\". Открыть справочник \"Нормы питания\"?");
}

// Loading runs under guarded(), and loaded_ is set near its end, so an early return leaves
// loaded() false; the caller has to test it before showing the window.
FrmProd::FrmProd(const shell::ProductRequest& request, QWidget* parent)
    : QDialog(parent), shell::ChildWindow(shell::WindowKind::ProductEditor, shell::ListCodeProduct) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    guarded([&] { Form_Load(request); });
}

FrmProd::~FrmProd() { loaded_ = false; }

// --- loading ---

void FrmProd::Form_Load(const shell::ProductRequest& request) {
    ListKind = shell::ListCodeProduct;
    EditedProductId = request.ProductId;
    ProductGroupId = request.SelectedProductGroupId;
    CopyMode = request.copy;
    // Filled before anything can fail, so that closing without a save hands back the product and
    // group of the request.
    handedBack_ = {.ProductId = EditedProductId, .SelectedProductGroupId = ProductGroupId};
    FillingFields = true;
    EditorChanged = CopyMode;
    if (EditedProductId > 0) {
        try {
            // A failed query and an empty result end in the same message: the error is turned into
            // a null recordset here. For a new product ProductRs stays null, which is why the
            // loading code tests EditedProductId before reading from it.
            ProductRs = database::Db->openRecordset(QStringLiteral("SELECT * FROM products WHERE id=?1"), {EditedProductId});
        } catch (const dao::DaoError&) {
            ProductRs.reset();
        }
        if (!ProductRs || ProductRs->eof()) {
            ui::msgBox(QStringLiteral("Не найдена ") + (CopyMode ? QStringLiteral("копируемая") : QStringLiteral("редактируемая")) +
                           QStringLiteral(" запись. Обновите окно (F5), выделите другую строку."),
                       ui::OkOnly | ui::Exclamation, ui::appTitle());
            return;
        }
    }
    const QString title = shell::ListWindowCaption(ListKind);
    // The name is read from the row only when an existing product is edited; a copy gets the title
    // of a new product although its row is loaded.
    setWindowTitle(EditedProductId == 0 || CopyMode ? title + QStringLiteral(": Новый продукт")
                                                    : title + QStringLiteral(": ") + ProductRs->value(QStringLiteral("pname")).toString());
    Frame1 = new QGroupBox(this);
    Frame3 = new FieldPanel(QStringLiteral("Химический состав на 100 г:"), this);
    MainFields = ProductMainTable(CurrentCurrency());
    BuildMainFields();
    CompFields = ProductCompositionTable(shell::VitaminShortNames(true));
    BuildCompositionFields();
    Ok = new QPushButton(QStringLiteral("OK"), this);
    Cancel = new QPushButton(QStringLiteral("Отмена"), this);
    Комманда2 = new QPushButton(QStringLiteral("Помощь"), this);
    for (QPushButton* b : {Ok, Cancel, Комманда2}) {
        b->setAutoDefault(false);
        b->installEventFilter(this);
    }
    // The field walk ends on OK: Enter there presses it.
    ui::enterPressesFocusedButton(this);
    connect(Ok, &QPushButton::clicked, this, [this] { guarded([&] { Ok_Click(); }); });
    connect(Cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(Комманда2, &QPushButton::clicked, this, [] { guarded([] { shell::mnuHelpManual_Click(); }); });
    // From here on the change signals count. The layout needs the finished panel for its field
    // count, and loaded_ must be set before Form_Activate(), which returns at once without it.
    FillingFields = false;
    Form_Resize();
    loaded_ = true;
    Form_Activate();
    if (QWidget* first = mainControl(kGroupField)) first->setFocus();
}

void FrmProd::BuildMainFields() {
    const MainFieldPlacement placement = placeMainFields(MainFields);
    // Both lists get their full size first, as loading and connecting address them by the field's
    // index in MainFields. An entry without a control keeps a null pointer at its place.
    mainControls_.assign(MainFields.size(), nullptr);
    mainTags_.assign(MainFields.size(), QString());
    for (int i = 0; i < int(MainFields.size()); ++i) {
        mainControls_[size_t(i)] = makeFieldControl(MainFields[size_t(i)], placement.fields[size_t(i)], Frame1);
        makeFieldLabel(MainFields[size_t(i)], placement.fields[size_t(i)], Frame1);
        loadMainField(i);
        connectField(i);
    }
}

// Puts the stored value into the control and into its tag in the same form, so that a later
// comparison finds real differences. A new product leaves the tag empty, though its number boxes
// show 0.
void FrmProd::loadMainField(int i) {
    const FieldSpec& spec = MainFields[size_t(i)];
    const bool stored = EditedProductId > 0;
    if (spec.kind == KindCombo) return loadList(i);
    if (auto* check = Ch1(i)) {
        if (!stored) return;
        const bool on = ProductRs->value(spec.name).toInt() != 0;
        check->setChecked(on);
        mainTags_[size_t(i)] = on ? QStringLiteral("1") : QStringLiteral("0");
    } else if (auto* edit = Text1(i)) {
        if (stored) {
            edit->setText(dao::valueText(ProductRs->value(spec.name)));
            mainTags_[size_t(i)] = edit->text();
        } else if (spec.numType != PlainText) {
            edit->setText(QStringLiteral("0"));
        }
    }
}

// The tag of a list holds the position of the chosen row, not its id. Selecting the id found in
// the third row, for example, sets index 2 and the tag "2".
void FrmProd::loadList(int i) {
    QComboBox* combo = Cm1(i);
    shell::FillCombo(combo, MainFields[size_t(i)].list);
    auto select = [&](qint64 id) {
        for (int k = 0; k < combo->count(); ++k)
            if (shell::comboItemData(combo, k) == id) {
                combo->setCurrentIndex(k);
                mainTags_[size_t(i)] = QString::number(k);
                return;
            }
    };
    // The requested group is chosen first; for a stored product the group in its row then replaces
    // it if that id is in the list.
    if (i == kGroupField) select(ProductGroupId);
    if (EditedProductId <= 0) return;
    // Marks a stored product as having no chosen row until select() finds one, so an id missing
    // from the list leaves the tag at -1.
    mainTags_[size_t(i)] = QStringLiteral("-1");
    // The leading zero lets an empty value read as 0, which selects nothing, while "12" becomes
    // "012" and still gives 12.
    const double id = dao::val(QStringLiteral("0") + dao::valueText(ProductRs->value(MainFields[size_t(i)].name)));
    if (id > 0) select(qint64(id));
}

// Each kind of control reports changes by its own signal and is compared with its tag. Typing the
// loaded value back raises no new mark, but a mark already set is not taken away here.
void FrmProd::connectField(int i) {
    QWidget* control = mainControl(i);
    if (!control) return;
    control->installEventFilter(this);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        connect(edit, &QLineEdit::textChanged, this, [this, i](const QString& t) {
            if (!FillingFields && t != mainTags_[size_t(i)]) MarkChanged();
        });
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        connect(check, &QCheckBox::toggled, this, [this, i](bool on) {
            if (!FillingFields && int(dao::val(mainTags_[size_t(i)])) != int(on)) MarkChanged();
        });
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // The typed text of a list has no tag to compare with, so any keystroke that edits it
        // counts as a change. textEdited is not emitted when code sets the text, unlike
        // textChanged.
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this] {
            if (!FillingFields) MarkChanged();
        });
        connect(combo, &QComboBox::currentIndexChanged, this, [this, i](int index) {
            if (!FillingFields && tagPosition(mainTags_[size_t(i)]) != index) MarkChanged();
        });
    }
}

void FrmProd::BuildCompositionFields() {
    Frame3->build(CompFields, [](const FieldSpec& spec) { return spec.caption; });
    for (int i = 0; i < Frame3->fieldCount(); ++i) {
        QLineEdit* box = Frame3->box(i);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this, i](const QString& t) {
            if (!FillingFields && t != Frame3->tag(i)) MarkChanged();
        });
    }
    // Filled after the signals are connected, which is harmless because Form_Load() still holds
    // FillingFields true at this point.
    Frame3->fill(LoadProductComposition(*database::Db, EditedProductId, CompFields));
}

void FrmProd::Form_Resize() {
    layout_ = layoutProductWindow(int(MainFields.size()) - 1, Frame3->fieldCount());
    Frame1->setGeometry(toPixels(layout_.frame1));
    Frame3->setGeometry(toPixels(layout_.frame3));
    Ok->setGeometry(toPixels(layout_.ok));
    Cancel->setGeometry(toPixels(layout_.cancel));
    Комманда2->setGeometry(toPixels(layout_.help));
    // The layout counts in twips, 15 to a pixel, so the 150 added below the buttons leaves a
    // margin of 10 pixels. The size is fixed, and the layout alone decides it.
    setFixedSize(layout_.width / kTwipsPerPixel, (layout_.ok.top + kButtonHeight + 150) / kTwipsPerPixel);
}

// --- controls ---

QWidget* FrmProd::mainControl(int i) const {
    return i >= 0 && i < int(mainControls_.size()) ? mainControls_[size_t(i)] : nullptr;
}
// These three return null when the field is of another kind, and callers use that to find the
// kind. An editable list is found by Cm1() and not by Text1(), since the control itself is the
// combo box.
QLineEdit* FrmProd::Text1(int i) const { return qobject_cast<QLineEdit*>(mainControl(i)); }
QComboBox* FrmProd::Cm1(int i) const { return qobject_cast<QComboBox*>(mainControl(i)); }
QCheckBox* FrmProd::Ch1(int i) const { return qobject_cast<QCheckBox*>(mainControl(i)); }
QString FrmProd::mainTag(int i) const { return i >= 0 && i < int(mainTags_.size()) ? mainTags_[size_t(i)] : QString(); }

int FrmProd::mainIndex(const QObject* control) const {
    // Entries without a control are skipped, so a null pointer passed in gives -1 instead of
    // matching one of them.
    for (int i = 0; i < int(mainControls_.size()); ++i)
        if (mainControls_[size_t(i)] && mainControls_[size_t(i)] == control) return i;
    return -1;
}

// --- activation ---

void FrmProd::Form_Activate() {
    if (!loaded_) return;
    showActionsMenu(true);
    ui::setStatusText(QString());
    // A composition left pending by a card's recalculation belongs to that card: it is neither
    // pasted here nor cleared.
}

void FrmProd::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The actions menu follows the active window: it goes when another window comes forward and
    // returns with this one. The closed_ test keeps a late activation from showing it again after
    // closeNow() took it away.
    if (event->type() == QEvent::ActivationChange && loaded_ && !closed_) {
        showActionsMenu(isActiveWindow());
        if (isActiveWindow()) ui::setStatusText(QString());
    }
}

// --- field events ---

void FrmProd::MarkChanged() { markChanged(this, EditorChanged); }

// Group 0 is the main fields, any other group the composition panel. The walk runs through the
// main fields, on to the first composition box shown, through the panel and ends on OK.
void FrmProd::FocusNextField(int index, int group) {
    const int j = index + 1;
    if (group == 0) {
        if (j > int(MainFields.size()) - 1) focusIfPossible(this, Frame3->firstShownBox());
        else focusIfPossible(this, mainControl(j));
        return;
    }
    if (j > int(CompFields.size()) - 1) {
        focusIfPossible(this, Ok);
        return;
    }
    // A field on the next page: the panel turns to it first.
    if (Frame3->box(j) && !Frame3->onShownPage(j)) Frame3->turn(1);
    focusIfPossible(this, Frame3->box(j));
}

void FrmProd::TextH_Enter(int index) {
    if (index == Frame3->fieldCount() - 1) focusIfPossible(this, Ok);
    else FocusNextField(index, 1);
}

void FrmProd::Text1_GotFocus(int index) {
    QLineEdit* edit = Text1(index);
    if (!edit) return;
    if (index == kVatField) {
        // The organisation's VAT rate is proposed for an empty or zero rate, read anew each time.
        const QString sql = QStringLiteral("select NDS, NDS_PR from INF");
        const bool vatUsed = database::GetFieldValue(sql, QStringLiteral("NDS")).toInt() != 0;
        if (vatUsed && (edit->text() == QLatin1String("0") || edit->text().trimmed().isEmpty())) {
            const QVariant rate = database::GetFieldValue(sql, QStringLiteral("NDS_PR"));
            // A missing or empty rate leaves the box alone. With a stored 0 and an organisation
            // rate of 20, entering the box writes "20", which differs from the tag and so marks
            // the product as changed.
            if (!rate.isNull() && !(rate.typeId() == QMetaType::QString && rate.toString().isEmpty()))
                edit->setText(rate.toDouble() == 0 ? QStringLiteral("0") : dao::valueText(rate));
        }
    }
    edit->selectAll();
}

void FrmProd::refuseNumber(QLineEdit* box) {
    ui::msgBox(kDecimalMessage, ui::OkOnly | ui::Exclamation, ui::appTitle());
    // Taking the focus back makes the control that had just received it lose it again. The flag
    // stops eventFilter() from checking that control, which could otherwise refuse its own content
    // and pull the focus away in turn.
    returningFocus_ = true;
    box->setFocus(Qt::OtherFocusReason);
    returningFocus_ = false;
    box->selectAll();
}

void FrmProd::Text1_LostFocus(int index) {
    QLineEdit* edit = Text1(index);
    if (!edit) return;
    const FieldSpec& spec = MainFields[size_t(index)];
    if (edit->text().isEmpty() && spec.required == Optional) return;
    // Only number boxes take a comma for a point: names and codes keep what was typed.
    if (spec.numType == PlainText) return;
    // The comma is put in before the number is parsed: "12.5" becomes "12,5" in the box as well.
    // This applies to number fields of any type, while the check below is for decimal ones.
    if (edit->text().contains(QLatin1Char('.'))) edit->setText(withDecimalComma(edit->text()));
    if (spec.numType != DecimalNumber) return;
    const std::optional<double> value = wholeTextNumber(edit->text());
    if (!value) return refuseNumber(edit);
    // A negative value is only reported; it stays in the box and the focus moves on.
    if (*value < 0) ui::msgBox(kNegativeValueMessage, ui::OkOnly | ui::Information, ui::appTitle());
}

// Unlike the main fields, an empty box gets no exemption here: in a decimal field
// wholeTextNumber() decides whether it passes.
void FrmProd::TextH_LostFocus(int index) {
    QLineEdit* box = Frame3->box(index);
    if (!box) return;
    if (box->text().contains(QLatin1Char('.'))) box->setText(withDecimalComma(box->text()));
    if (CompFields[size_t(index)].numType == DecimalNumber && !wholeTextNumber(box->text())) refuseNumber(box);
}

void FrmProd::Cm1_LostFocus(int index) {
    if (QComboBox* combo = Cm1(index)) shell::ComboSelectText(combo, 0);
}

// --- keys and focus ---

bool FrmProd::eventFilter(QObject* watched, QEvent* event) {
    // Until loading ends and after closing starts, events go straight to the base class, so hiding
    // the window cannot set off a field check.
    if (!loaded_ || closed_) return QDialog::eventFilter(watched, event);
    bool handled = false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        guarded([&] { handled = handleKey(watched, key->key(), key->modifiers() & ~Qt::KeypadModifier); });
        break;
    }
    case QEvent::FocusIn:
        guarded([&] { handleFocus(watched, true); });
        break;
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A box left for "Отмена" is not checked: the cancel goes on to the closing question.
        const bool toCancel = QApplication::focusWidget() == Cancel;
        // Switching to another window or opening a popup does not count as leaving the box.
        // Without this test a message box or a context menu would start the number check.
        if (!returningFocus_ && !toCancel && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            guarded([&] { handleFocus(watched, false); });
        break;
    }
    default:
        break;
    }
    return handled || QDialog::eventFilter(watched, event);
}

// Returning true swallows the key, so the control does not handle it as well. Plain Enter on a
// button returns false and is left to the button handling installed in Form_Load().
bool FrmProd::handleKey(QObject* watched, int key, Qt::KeyboardModifiers modifiers) {
    if (!isEnter(key)) return false;
    if (modifiers == Qt::ControlModifier) {
        // Ctrl+Enter saves while the focus stays in the list, so the work due on leaving it is
        // called by hand before the save reads the chosen value.
        if (const int i = mainIndex(watched); i >= 0 && Cm1(i)) Cm1_LostFocus(i);
        Ok_Click();
        return true;
    }
    if (modifiers != Qt::NoModifier) return false;
    if (const int i = mainIndex(watched); i >= 0) {
        FocusNextField(i, 0);
        return true;
    }
    if (const int i = Frame3->indexOf(watched); i >= 0) {
        TextH_Enter(i);
        return true;
    }
    return false;
}

void FrmProd::handleFocus(QObject* watched, bool in) {
    if (const int i = mainIndex(watched); i >= 0) {
        if (in) Text1_GotFocus(i);
        else Text1_LostFocus(i);
    } else if (const int k = Frame3->indexOf(watched); k >= 0) {
        if (in) Frame3->box(k)->selectAll();
        else TextH_LostFocus(k);
    }
}

void FrmProd::keyPressEvent(QKeyEvent* event) {
    // Esc closes nothing: the window closes by OK, Отмена or its close box.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

// --- saving and closing ---

ProductDraft FrmProd::draft() const {
    ProductDraft d;
    d.id = EditedProductId;
    d.copy = CopyMode;
    d.changed = EditorChanged;
    for (int i = 0; i < int(MainFields.size()); ++i) {
        if (QComboBox* combo = Cm1(i)) {
            d.main.push_back(chosenListValue(combo));
        } else if (QCheckBox* check = Ch1(i)) {
            d.main.push_back(check->isChecked());
        } else if (QLineEdit* edit = Text1(i)) {
            d.main.push_back(edit->text());
        } else {
            // An entry without a control still adds an empty value, so that positions in the draft
            // match those in MainFields, by which the save reads them.
            d.main.push_back(QVariant());
        }
    }
    for (int i = 0; i < Frame3->fieldCount(); ++i) d.composition << Frame3->box(i)->text();
    return d;
}

void FrmProd::focusFailure(const FieldFailure& failure) {
    QWidget* control = failure.table == 0 ? mainControl(failure.index) : Frame3->box(failure.index);
    focusIfPossible(this, control);
}

// SaveSucceeded tells Form_QueryUnload() how the save went. A refused or failed save leaves it
// false and the window open; having nothing to save counts as success, but handedBack_.saved stays
// unset.
void FrmProd::Ok_Click() {
    SaveSucceeded = false;
    const SaveOutcome outcome = saveProduct(*database::Db, MainFields, CompFields, draft());
    switch (outcome.result) {
    case SaveOutcome::Refused:
        ui::msgBox(outcome.failure.message, ui::OkOnly | ui::Exclamation, ui::appTitle());
        focusFailure(outcome.failure);
        return;
    case SaveOutcome::Failed:
        ui::msgBox(outcome.error, ui::OkOnly | ui::Exclamation, ui::appTitle());
        return;
    case SaveOutcome::NothingToSave:
        SaveSucceeded = true;
        closeNow();
        return;
    case SaveOutcome::Saved:
        break;
    }
    // From now on the editor stands for the saved row, so a new or copied product hands back the
    // id the save returned.
    EditedProductId = outcome.id;
    if (outcome.groupId != 0) handedBack_.SelectedProductGroupId = outcome.groupId;
    bool openNorms = false;
    // The advice appears when no row of norms names the product. The answer is kept in openNorms,
    // and the command runs after closeNow() has ended the dialog.
    if (database::GetRecordCount(QStringLiteral("select id from norms where id_product=?1"), {EditedProductId}) == 0)
        openNorms = ui::msgBox(normsAdviceText(), ui::YesNo | ui::Question, ui::appTitle()) == ui::Yes;
    EditorChanged = false;
    setWindowTitle(withoutMark(windowTitle()));
    handedBack_.saved = true;
    listwindow::ForgetAddedCard();
    SaveSucceeded = true;
    closeNow();
    if (openNorms) shell::RunMainCommand(QStringLiteral("mnuNorms_Click"));
}

bool FrmProd::Form_QueryUnload() {
    handedBack_.ProductId = EditedProductId;
    // The star at the end of the title decides whether to ask, not EditorChanged, which is why
    // Ok_Click() takes the mark off after a save.
    if (!windowTitle().endsWith(QLatin1Char('*'))) return true;
    switch (ui::msgBox(closingQuestion(), ui::YesNoCancel | ui::Exclamation | ui::DefaultButton1, ui::appTitle())) {
    case ui::Yes:
        SaveSucceeded = false;
        Ok_Click();
        // A refused save has already shown its message and set the focus, so the window just stays
        // open.
        if (!SaveSucceeded) return false;
        EditorChanged = false;
        handedBack_.ProductId = EditedProductId;
        return true;
    case ui::No:
        return true;
    default:
        return false;
    }
}

void FrmProd::reject() {
    if (closed_) return;
    guarded([this] {
        // After Yes, Ok_Click() has already closed the window; the second closeNow() then returns
        // at once because closed_ is set.
        if (Form_QueryUnload()) closeNow();
    });
}

void FrmProd::closeNow() {
    if (closed_) return;
    handedBack_.ProductId = EditedProductId;
    // Set before the menu is hidden and done() is called, since the focus and activation events
    // these raise must find the window closed. The dialog result is Accepted only after a real
    // save.
    closed_ = true;
    showActionsMenu(false);
    done(handedBack_.saved ? QDialog::Accepted : QDialog::Rejected);
}

void RegisterProductEditor() {
    shell::SetProductEditorOpener(&openModalEditor<FrmProd, shell::ProductRequest>);
}

}  // namespace cards
