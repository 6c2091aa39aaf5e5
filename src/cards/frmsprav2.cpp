/*
 * Runs the modal dialog for one row of card_recipes: builds its fields, loads them, tracks edits,
 * saves and hands the card back to the opener. Form_Load creates controls, fills them and sets
 * loaded_ near its end; until then the event filter and the change tests do nothing. A field's
 * loaded value is kept as a tag, and a differing text or list position goes to MarkChanged.
 * Ok_Click gathers the fields into a draft, passes it to saveCard and takes over the returned id.
 * Closing goes through Form_QueryUnload, which reads a star at the end of the window title as
 * unsaved changes.
 */
#include "cards/frmsprav2.h"

#include "cards/cardsave.h"
#include "cards/editorsupport.h"
#include "cards/fieldpanel.h"
#include "cards/guard.h"
#include "cards/panelvalues.h"
#include "database/access.h"
#include "listwindow/addedcard.h"
#include "listwindow/events.h"
#include "platform/ui/buttonkeys.h"
#include "platform/ui/icons.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "platform/ui/textfit.h"
#include "recordeditor/numberentry.h"
#include "recordeditor/widgets.h"
#include "shell/combo.h"
#include "shell/combotypeahead.h"
#include "shell/listcodes.h"
#include "shell/listview.h"
#include "shell/mainwindow.h"
#include "shell/vitamins.h"
#include "shell/windows.h"
#include "listwindow/search.h"

#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>

namespace cards {

using namespace recordeditor;

namespace {

// A twip is 1/1440 inch, so 15 of them make one pixel at 96 dots per inch. Layout values are held
// in twips and converted as they are applied to widgets.
constexpr int kTwipsPerPixel = 15;
// Positions in MainFields, also used to index mainControls_ and mainTags_. Reordering the main
// field table means changing these numbers too, and the literal 7 in draft().
constexpr int kCategoryField = 1, kNumberField = 2, kNameField = 4, kCuisineField = 6;

const QString kComposeCaption = QStringLiteral("Химический состав на ");
const QString kCaptionPrefix = QStringLiteral("Технологическая карта: ");
// The three answers map to the branches of Form_QueryUnload: save and close, close without saving,
// stay open.
const QString kSaveQuestion = QStringLiteral(
    "Были внесены изменения. Сохранить и закрыть? \"Да\" – сохранить, \"Нет\" – не сохранять, \"Отмена\" – не выходить.");

// The tool-bar buttons: key, tool tip and picture. The two "Изменить" differ by their pictures:
// the row's editor, and the long text's own window.
struct ToolButton {
    // Becomes the action's object name, by which toolButton() finds it, and the argument of
    // Toolbar1_ButtonClick, so the tool bar and the context menu must spell it alike.
    const char* key;
    const char* tip;
    const char* icon = nullptr;
};
const ToolButton kToolButtons[] = {
    {"keyAdd", "Новая запись", "document-new"},     {"keyEdit", "Изменить", "document-properties"},
    {"keyCopy", "Копировать", "edit-copy"},         {"keyDel", "Удалить", "edit-delete"},
    {"keyDelAll", "Удалить все", "trapevik-delete-all"}, {"keyMemo", "Изменить", "trapevik-memo"},
};

// The context menu of the lists: caption and the tool-bar button it presses.
const ToolButton kRowMenu[] = {
    {"keyAdd", "Новая строка"}, {"keyEdit", "Изменить (открыть)"}, {"keyCopy", "Копировать строку"}, {"keyDel", "Удалить строку"},
};

// Integer division drops the remainder: 900 twips give 60 pixels, and 910 twips give 60 as well.
int px(int twips) { return twips / kTwipsPerPixel; }
QRect pixels(const Rect& r) { return toPixels(r); }

QString withDecimalComma(QString text) { return text.replace(QLatin1Char('.'), QLatin1Char(',')); }

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// The modifiers that count: the keypad flag of Enter is not one of them.
Qt::KeyboardModifiers pressed(const QKeyEvent* e) { return e->modifiers() & ~Qt::KeypadModifier; }

}  // namespace

// The text depends on whether the card was to be copied or edited; the rest of the sentence is
// shared.
QString missingCardMessage(bool copy) {
    return QStringLiteral("Не найдена ") + (copy ? QStringLiteral("копируемая") : QStringLiteral("редактируемая")) +
           QStringLiteral(" запись. Обновите окно (F5), выделите другую строку.");
}

FrmSprav2::FrmSprav2(const shell::CardRequest& request, QWidget* parent)
    : QDialog(parent), shell::ChildWindow(shell::WindowKind::CardEditor, shell::ListCodeTechCard) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    // A load that ends early leaves loaded_ false and the control pointers null, so the opener has
    // to ask loaded() before it uses the dialog.
    guarded([&] { Form_Load(request); });
}

FrmSprav2::~FrmSprav2() {
    // The controls go with the dialog's base: their last events find the editor unloaded.
    loaded_ = false;
}

// --- loading ---

void FrmSprav2::Form_Load(const shell::CardRequest& request) {
    LastEditInIngredients = false;
    EditorListCode = shell::ListCodeTechCard;
    EditCardId = request.CardId;
    EditCardParentId = request.CardParentId;
    CardCopyMode = request.copy;
    // Until a closing check runs, the opener gets back the ids it sent, with the saved mark at its
    // default.
    handedBack_ = {.CardId = EditCardId, .CardParentId = EditCardParentId};
    CardLoading = true;
    // A copy counts as changed from the start, because nothing of it is stored yet.
    CardChanged = CardCopyMode;
    // Id 0 means a new card, which has no row to open. The check comes before any control is
    // created, so a missing card leaves an empty dialog that is marked as not loaded.
    if (EditCardId > 0 && !openCardRow()) {
        ui::msgBox(missingCardMessage(CardCopyMode), ui::OkOnly | ui::Exclamation, ui::appTitle());
        return;
    }
    setCaption();
    createControls();
    // The tables must be filled before the builders run, because the number and order of the
    // controls come from them. CompFields serves both the composition and the loss panel, so one
    // index means the same entry in both.
    MainFields = MainFieldTable(CurrentCurrency());
    BuildMainFields();
    CompFields = CompositionFieldTable(shell::VitaminShortNames(false));
    BuildCompositionFields(false);
    BuildLossFields(false);
    CardLoading = false;
    createLists();
    // Visibility is settled before Form_Resize, since that places Frame5 to the right of the
    // buttons shown.
    for (const char* key : {"keyAdd", "keyEdit", "keyCopy", "keyDel"}) toolButton(QString::fromLatin1(key))->setVisible(true);
    Form_Resize();
    // Form_Activate returns at once while this is false, so it has to be set before the call
    // below.
    loaded_ = true;
    FillIngredientList();
    Form_Activate();
    setInitialFocus();
    setComposeCaption();
}

// A row that cannot be read counts as missing: the same message, and no window.
bool FrmSprav2::openCardRow() {
    try {
        // The recordset stays open in CardRs, because setCaption and the main field loaders read
        // the card's columns from it.
        CardRs = database::Db->openRecordset(QStringLiteral("SELECT * FROM card_recipes WHERE id=?1"), {EditCardId});
        return !CardRs->eof();
    } catch (const dao::DaoError&) {
        return false;
    }
}

void FrmSprav2::setCaption() {
    const QString title = shell::ListWindowCaption(EditorListCode);
    // A new card has no recordset, so this branch must leave before CardRs is read. Its title and
    // that of a copy carry the star from the start, so closing an untouched new card or copy still
    // asks about saving.
    if (EditCardId == 0) {
        setWindowTitle(title + QStringLiteral(": Новая карта *"));
        return;
    }
    const QString name = CardRs->value(QStringLiteral("cname")).toString();
    setWindowTitle(title + QStringLiteral(": ") + name + (CardCopyMode ? QStringLiteral(" *") : QString()));
}

void FrmSprav2::createControls() {
    createToolbar();
    Frame1 = new QGroupBox(this);
    Frame3 = new FieldPanel(QStringLiteral("Химический состав на 100 г:"), this);
    Frame4 = new FieldPanel(QStringLiteral("Потери при тепловой обработке, %:"), this);
}

void FrmSprav2::createToolbar() {
    Toolbar1 = new QToolBar(this);
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const ToolButton& b : kToolButtons) {
        QAction* action = Toolbar1->addAction(ui::commandIcon(QString::fromLatin1(b.icon)), QString::fromUtf8(b.tip));
        // toolButton() looks the action up by this name among the tool bar's children. A key that
        // matches no name gives null, which its callers in this class do not test.
        action->setObjectName(QString::fromLatin1(b.key));
        action->setToolTip(QString::fromUtf8(b.tip));
        const QString key = QString::fromLatin1(b.key);
        connect(action, &QAction::triggered, this, [this, key] { guarded([&] { Toolbar1_ButtonClick(key); }); });
    }
    Frame5 = new QWidget(this);
    auto* frame5Layout = new QHBoxLayout(Frame5);
    frame5Layout->setContentsMargins(0, 0, 0, 0);
    Label3 = new QLabel(QStringLiteral("Химический состав на:"), Frame5);
    Text4 = new QLineEdit(QStringLiteral("100"), Frame5);
    Text4->setFixedWidth(px(900));
    frame5Layout->addWidget(Label3);
    frame5Layout->addWidget(Text4);
    Text4->installEventFilter(this);
    // The tag is read when the signal fires, so the text is compared with the value loaded last
    // and not with the one present at connection.
    connect(Text4, &QLineEdit::textChanged, this, [this](const QString& t) { changeTest(t, text4Tag_); });

    Frame2 = new QWidget(this);
    auto* frame2Layout = new QHBoxLayout(Frame2);
    frame2Layout->setContentsMargins(0, 0, 0, 0);
    Ok = new QPushButton(QStringLiteral("Сохранить карту"), Frame2);
    Cancel = new QPushButton(QStringLiteral("Отмена"), Frame2);
    for (QPushButton* b : {Ok, Cancel}) {
        // In a QDialog an auto-default button is pressed by Enter from other fields, but here
        // Enter walks from field to field.
        b->setAutoDefault(false);
        frame2Layout->addWidget(b);
        b->installEventFilter(this);
    }
    // The field walk ends on the save button: Enter there presses it.
    ui::enterPressesFocusedButton(Frame2);
    connect(Ok, &QPushButton::clicked, this, [this] { guarded([&] { Ok_Click(); }); });
    connect(Cancel, &QPushButton::clicked, this, [this] { reject(); });
}

void FrmSprav2::createLists() {
    mnuDSS = new QMenu(this);
    for (const ToolButton& item : kRowMenu) {
        QAction* action = mnuDSS->addAction(QString::fromUtf8(item.tip));
        const QString key = QString::fromLatin1(item.key);
        connect(action, &QAction::triggered, this, [this, key] { guarded([&] { Toolbar1_ButtonClick(key); }); });
    }
    Спр2 = new QTreeWidget(this);
    Спр3 = new QTreeWidget(this);
    for (QTreeWidget* list : {Спр2, Спр3}) {
        list->setRootIsDecorated(false);
        // Several rows can be selected at once, which is why selectRowAt clears the selection
        // before it picks a single row.
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        list->installEventFilter(this);
        connect(list, &QTreeWidget::customContextMenuRequested, this,
                [this, list](const QPoint& at) { mnuDSS->popup(list->viewport()->mapToGlobal(at)); });
        connect(list, &QTreeWidget::itemClicked, this, [this, list] {
            ShowListStatus(list);
            for (const char* key : {"keyCopy", "keyDel", "keyAdd"}) toolButton(QString::fromLatin1(key))->setEnabled(true);
            // ListSelId counts from 1 while the tree counts from 0, so a click on the first output
            // row stores 1. Clicks in the ingredient list leave it alone.
            if (list == Спр3 && list->currentItem())
                listwindow::searchCycle().ListSelId = list->indexOfTopLevelItem(list->currentItem()) + 1;
        });
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this, list] {
            guarded([&] {
                // The card is checked before the list is looked at, so neither branch runs when
                // the check refuses. In an empty list the double click adds a row, otherwise it
                // opens one.
                if (!CheckCardSaved(false)) return;
                if (list->topLevelItemCount() > 0) EditRow(list);
                else AddRow();
            });
        });
    }
    shell::SetupListColumns(Спр2, columnCaptions(IngredientColumns()), columnAlignments(IngredientColumns()));
    shell::SetupListColumns(Спр3, columnCaptions(OutputColumns()), columnAlignments(OutputColumns()));
    Спр2->show();
    Спр3->show();
}

// --- the main fields ---

void FrmSprav2::BuildMainFields() {
    const MainFieldPlacement placement = placeMainFields(MainFields);
    MainColumn = placement.MainColumn;
    MainRowCount = placement.MainRowCount;
    // One slot per field, headings included, keeps control and tag indexes equal to the MainFields
    // index. A slot left null has no control.
    mainControls_.assign(MainFields.size(), nullptr);
    mainTags_.assign(MainFields.size(), QString());
    for (int i = 0; i < int(MainFields.size()); ++i) {
        const FieldSpec& spec = MainFields[size_t(i)];
        const FieldPlace& place = placement.fields[size_t(i)];
        mainControls_[size_t(i)] = makeFieldControl(spec, place, Frame1);
        makeFieldLabel(spec, place, Frame1);
        if (spec.kind == KindCombo) loadMainList(i);
        else if (spec.kind == KindText || spec.kind == KindMemo) loadMainText(i);
        // Connected after loading, so that the initial setText or setCurrentIndex does not reach
        // the change handlers.
        connectMainField(i);
    }
}

// An existing or copied card takes its text from the row and keeps the same text as the tag. On a
// new card the tag stays empty and the field starts empty too, apart from cost, which starts at 0.
void FrmSprav2::loadMainText(int i) {
    const FieldSpec& spec = MainFields[size_t(i)];
    QString text;
    if (EditCardId > 0) {
        text = dao::valueText(CardRs->value(spec.name));
        mainTags_[size_t(i)] = text;
    } else if (spec.name == QLatin1String("cost")) {
        text = QStringLiteral("0");
    }
    if (auto* edit = qobject_cast<QLineEdit*>(mainControl(i))) edit->setText(text);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(mainControl(i))) memo->setPlainText(text);
}

void FrmSprav2::loadMainList(int i) {
    QComboBox* combo = Cm1(i);
    const FieldSpec& spec = MainFields[size_t(i)];
    shell::FillCombo(combo, spec.list);
    // Finds the entry whose item data equals the id and stores its position, not the id, as the
    // tag. If id 12 sits in the third entry, the tag becomes "2". When nothing matches, both the
    // selection and the tag stay as they were.
    auto select = [&](long long id) {
        for (int k = 0; k < combo->count(); ++k)
            if (shell::comboItemData(combo, k) == id) {
                combo->setCurrentIndex(k);
                mainTags_[size_t(i)] = QString::number(k);
                return true;
            }
        return false;
    };
    // The category of the request is chosen first. For an existing card its own category, read
    // below, then replaces it when the list holds that id.
    if (i == kCategoryField) select(EditCardParentId);
    if (i == kCuisineField && combo->count() > 0) combo->setCurrentIndex(0);
    if (EditCardId > 0) {
        // Position -1 stands for no entry, so if the stored id is empty or not in the list, a
        // later choice of an entry differs from the tag and marks the card.
        mainTags_[size_t(i)] = QStringLiteral("-1");
        // The leading zero gives an empty column the value 0, which selects nothing; a stored "37"
        // is read as "037" and still gives 37.
        const double id = dao::val(QStringLiteral("0") + dao::valueText(CardRs->value(spec.name)));
        if (id > 0) select(qint64(id));
    }
}

void FrmSprav2::connectMainField(int i) {
    QWidget* control = mainControl(i);
    if (!control) return;
    // Keys and focus changes of the main fields reach the editor through this filter, so a control
    // without it would miss the Enter walk and the check on leaving.
    control->installEventFilter(this);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        connect(edit, &QLineEdit::textChanged, this, [this, i](const QString& t) { changeTest(t, mainTags_[size_t(i)]); });
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        memo->viewport()->installEventFilter(this);  // its double click opens the memo dialog
        connect(memo, &QPlainTextEdit::textChanged, this,
                [this, i, memo] { changeTest(memo->toPlainText(), mainTags_[size_t(i)]); });
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // Typing marks the card at once; choosing an entry marks it when the position differs.
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this] {
            if (!CardLoading) MarkChanged();
        });
        connect(combo, &QComboBox::currentIndexChanged, this, [this, i](int index) {
            if (!CardLoading && tagPosition(mainTags_[size_t(i)]) != index) MarkChanged();
        });
    }
}

// Gives null for a heading or an index out of range. Text1 and Cm1 cast the result, so they also
// give null when the field is of another kind, and callers use that to tell the kinds apart.
QWidget* FrmSprav2::mainControl(int i) const {
    return i >= 0 && i < int(mainControls_.size()) ? mainControls_[size_t(i)] : nullptr;
}

QLineEdit* FrmSprav2::Text1(int i) const { return qobject_cast<QLineEdit*>(mainControl(i)); }

QComboBox* FrmSprav2::Cm1(int i) const { return qobject_cast<QComboBox*>(mainControl(i)); }

QString FrmSprav2::mainText(int i) const {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(mainControl(i))) return memo->toPlainText();
    if (auto* combo = Cm1(i)) return combo->currentText();
    if (auto* edit = Text1(i)) return edit->text();
    return {};
}

QString FrmSprav2::mainTag(int i) const { return i >= 0 && i < int(mainTags_.size()) ? mainTags_[size_t(i)] : QString(); }

QAction* FrmSprav2::toolButton(const QString& key) const { return Toolbar1->findChild<QAction*>(key); }

// The bar's wanted width is that of its shown buttons.
int FrmSprav2::buttonsRight() const { return Toolbar1->x() + Toolbar1->sizeHint().width(); }

// --- the composition and loss panels ---

void FrmSprav2::BuildCompositionFields(bool rebuild) {
    // Vitamin entries get their unit added to the caption here, while the loss panel shows them
    // without it.
    Frame3->build(CompFields, [](const FieldSpec& spec) {
        return isVitaminEntry(spec) ? spec.caption + QStringLiteral(", мг") : spec.caption;
    });
    if (!rebuild) connectPanel(Frame3);
    const PanelValues values = LoadPanelValues(*database::Db, EditCardId, CompFields);
    // The grams box takes the loaded amount for a new card or a card that was found; otherwise it
    // keeps what it shows. The text is set before its tag, so CardLoading must be true here or the
    // new amount would be compared with the old tag.
    if (EditCardId <= 0 || values.cardFound) {
        Text4->setText(values.grams);
        text4Tag_ = values.grams;
    }
    Frame3->fill(values.composition);
}

void FrmSprav2::BuildLossFields(bool rebuild) {
    // The loss panel shows percentages, so a caption is cut at its first comma to drop the unit: a
    // caption like "Жиры, г" becomes "Жиры".
    Frame4->build(CompFields, [](const FieldSpec& spec) {
        return isVitaminEntry(spec) ? spec.caption : spec.caption.section(QLatin1Char(','), 0, 0);
    });
    if (!rebuild) connectPanel(Frame4);
    Frame4->fill(LoadPanelValues(*database::Db, EditCardId, CompFields).losses);
}

void FrmSprav2::connectPanel(FieldPanel* panel) {
    for (int i = 0; i < panel->fieldCount(); ++i) {
        QLineEdit* box = panel->box(i);
        box->installEventFilter(this);
        // The tag is asked from the panel on each change, so after a refill the text is compared
        // with the value filled in last.
        connect(box, &QLineEdit::textChanged, this, [this, panel, i](const QString& t) { changeTest(t, panel->tag(i)); });
    }
}

// --- layout ---

void FrmSprav2::Form_Resize() {
    // The tool bar and the frame captions are measured in pixels and multiplied by 15, because
    // layoutCardWindow works in twips. A bar 30 pixels high goes in as 450.
    const int toolbarHeight = Toolbar1->sizeHint().height() * kTwipsPerPixel;
    const int captions = std::max(ui::frameCaptionWidth(Frame3), ui::frameCaptionWidth(Frame4)) * kTwipsPerPixel;
    layout_ = layoutCardWindow(MainColumn, MainRowCount, toolbarHeight, captions);
    Toolbar1->setGeometry(0, 0, px(layout_.width), Toolbar1->sizeHint().height());
    Frame1->setGeometry(pixels(layout_.frame1));
    Frame3->setGeometry(pixels(layout_.frame3));
    Frame4->setGeometry(pixels(layout_.frame4));
    Frame5->adjustSize();
    // The label and its box start right of the last button shown, never over it.
    Frame5->move(std::max(px(layout_.frame5Left), buttonsRight() + 8), (Toolbar1->height() - Frame5->height()) / 2);
    Frame2->adjustSize();
    Frame2->move(px(layout_.frame4.left), (Toolbar1->height() - Frame2->height()) / 2);
    // Both frames lie over the tool bar, which spans the full width of the window, so they are
    // raised above it to stay visible and clickable.
    Frame5->raise();
    Frame2->raise();
    Спр2->setGeometry(pixels(layout_.list2));
    Спр3->setGeometry(pixels(layout_.list3));
    const auto size = [](QTreeWidget* list, const std::vector<listwindow::ColumnSpec>& columns, int width) {
        const std::vector<int> widths = columnWidths(columns, width);
        for (int c = 0; c < int(widths.size()) && c < list->columnCount(); ++c) {
            // A width of 0 marks a column that holds data but is not shown. It still counts as a
            // column, so the id can be read from the last one.
            list->setColumnHidden(c, widths[size_t(c)] == 0);
            list->setColumnWidth(c, px(widths[size_t(c)]));
        }
    };
    size(Спр2, IngredientColumns(), layout_.list2.width);
    size(Спр3, OutputColumns(), layout_.list3.width);
    // The window grows beyond the computed height if the ingredient list, starting at its top and
    // kListHeight tall, would not fit with 100 twips to spare.
    const int height = std::max(layout_.height, layout_.list2.top + kListHeight + 100);
    setFixedSize(px(layout_.width), px(height));
}

// --- activation ---

void FrmSprav2::Form_Activate() {
    if (!loaded_) return;
    showActionsMenu(true);
    ui::setStatusText(QString());
    // Refilling clears the rows and with them the selection, so the saved row can be selected only
    // afterwards.
    FillIngredientList();
    reselectSavedRow();
}

// The record editor may have recalculated the card's composition: the boxes show the stored one,
// which is no change of the card, so that the next save does not write the former values back.
void FrmSprav2::showStoredComposition() {
    const PanelValues values = LoadPanelValues(*database::Db, EditCardId, CompFields);
    if (!values.cardFound) return;
    // Filling the boxes changes their text; with CardLoading set, changeTest ignores that and the
    // card is not marked.
    CardLoading = true;
    Frame3->fill(values.composition);
    CardLoading = false;
}

void FrmSprav2::reselectSavedRow() {
    // Zero means that no row has been edited yet, so on first opening the focus is left for
    // setInitialFocus.
    if (LastEditedRowId == 0) return;
    QTreeWidget* list = LastEditInIngredients ? Спр2 : Спр3;
    selectRowById(list, LastEditedRowId);
    list->setFocus();
}

// Relies on the last column of either list holding the row id. The first match is selected; if the
// row is gone, the selection stays as it is.
void FrmSprav2::selectRowById(QTreeWidget* list, long long id) {
    const int last = list->columnCount() - 1;
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        // An empty id column reads 0.
        if (qint64(dao::val(QStringLiteral("0") + list->topLevelItem(r)->text(last))) != id) continue;
        selectRowAt(list, r);
        return;
    }
}

void FrmSprav2::selectRowAt(QTreeWidget* list, int row) {
    QTreeWidgetItem* item = list->topLevelItem(row);
    if (!item) return;
    // Without this, rows selected earlier would stay selected beside the new one. setCurrentItem
    // places the keyboard position, and the item is then selected explicitly.
    list->clearSelection();
    list->setCurrentItem(item);
    item->setSelected(true);
}

// A card without a category starts there; otherwise typing starts in the number field.
void FrmSprav2::setInitialFocus() {
    QComboBox* category = Cm1(kCategoryField);
    if (category && category->currentText().isEmpty()) category->setFocus();
    else if (QLineEdit* number = Text1(kNumberField)) number->setFocus();
}

void FrmSprav2::setComposeCaption() { Frame3->setTitle(kComposeCaption + Text4->text() + QStringLiteral(" г:")); }

void FrmSprav2::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !loaded_) return;
    // Losing the focus hides the menu "Действия"; coming back shows it again without reloading
    // the lists, so that a message box closing never moves the selection or the focus.
    showActionsMenu(isActiveWindow());
}

// --- the lists ---

void FrmSprav2::fillList(QTreeWidget* list, const std::vector<ListRow>& rows) {
    // The tree owns its items and deletes them here, so no pointer to a row may be kept across a
    // refill.
    list->clear();
    const QColor headingColour = palette().color(QPalette::Active, QPalette::Highlight);
    for (const ListRow& row : rows) {
        auto* item = new QTreeWidgetItem(list);
        // Bounded by both the row's cells and the list's columns, so a row of another length
        // neither reads nor writes past the end.
        for (int c = 0; c < row.cells.size() && c < list->columnCount(); ++c) {
            item->setText(c, row.cells[c]);
            if (row.bold[c]) {
                QFont bold = item->font(c);
                bold.setBold(true);
                item->setFont(c, bold);
                if (row.heading) item->setForeground(c, headingColour);
            }
        }
        shell::AlignListRow(item);
    }
}

// Fills both lists despite its name. They are cleared before the id test, so a new card shows
// none. While copying, EditCardId is still the source card, so its rows are shown until the first
// save.
void FrmSprav2::FillIngredientList() {
    Спр2->clear();
    Спр3->clear();
    if (EditCardId == 0) return;
    fillList(Спр2, IngredientRows(*database::Db, EditCardId));
    FillOutputList();
}

void FrmSprav2::FillOutputList() {
    Спр3->clear();
    if (EditCardId == 0) return;
    fillList(Спр3, OutputRows(*database::Db, EditCardId));
}

void FrmSprav2::ShowListStatus(QTreeWidget* list) { listwindow::ShowStatusLine(list); }

// --- field events ---

void FrmSprav2::MarkChanged() { markChanged(this, CardChanged); }

void FrmSprav2::changeTest(const QString& text, const QString& tag) {
    if (CardLoading || !loaded_) return;
    // This marks but does not unmark: typing the loaded text back in leaves the card changed.
    if (text != tag) MarkChanged();
}

// Moves to the control after index; -1 starts at the first. Past the last main field the walk
// enters the composition panel, and past the last panel box it goes to the save button. With 10
// main fields, index 9 gives 10, which is beyond 9 and so leaves the table.
void FrmSprav2::FocusNextField(int index, int table) {
    int j = index + 1;
    if (table == MainTable) {
        // A heading has no control to take the focus, so one is stepped over. Two headings in a
        // row would stop the walk at the second.
        if (j < int(MainFields.size()) && MainFields[size_t(j)].kind == KindHeading) ++j;
        if (j > int(MainFields.size()) - 1) focusIfPossible(this, Frame3->firstShownBox());
        else focusIfPossible(this, mainControl(j));
        return;
    }
    FieldPanel* panel = table == CompositionTable ? Frame3 : table == LossTable ? Frame4 : nullptr;
    if (!panel) return;
    if (j > int(CompFields.size()) - 1) focusIfPossible(this, Ok);
    else focusIfPossible(this, panel->box(j));
}

void FrmSprav2::TextH_Enter(int index) {
    const int last = Frame3->fieldCount() - 1;
    // Tested before the page limit: if the last entry is also the last of the first page, the walk
    // goes on to the loss panel without turning the page.
    if (index == last) {
        focusIfPossible(this, Frame4->firstShownBox());
    } else if (index == kPanelPageRows) {
        // The page is turned first, so that the box at kPanelPageRows + 1 is on show when the
        // focus moves to it.
        Cmd1_Click(1);
        FocusNextField(kPanelPageRows, CompositionTable);
    } else {
        FocusNextField(index, CompositionTable);
    }
}

void FrmSprav2::TextP_Enter(int index) {
    const int last = Frame4->fieldCount() - 1;
    if (index == last) {
        focusIfPossible(this, Ok);
    } else if (index == kPanelPageRows) {
        Cmd2_Click(1);
        FocusNextField(kPanelPageRows, LossTable);
    } else {
        FocusNextField(index, LossTable);
    }
}

void FrmSprav2::Cmd1_Click(int index) { Frame3->turn(index); }

void FrmSprav2::Cmd2_Click(int index) { Frame4->turn(index); }

void FrmSprav2::returnFocus(QWidget* control) {
    // Moving the focus back takes it from the field just entered, and that field's FocusOut would
    // start its own check and perhaps a second message. The flag makes eventFilter skip it.
    returningFocus_ = true;
    control->setFocus(Qt::OtherFocusReason);
    returningFocus_ = false;
}

// Runs when a panel box is left. An empty box is accepted, a point becomes a comma ("1.5" turns
// into "1,5"), and a text that is not wholly a number brings a message and returns the user to the
// box.
void FrmSprav2::checkPanelNumber(FieldPanel* panel, int index) {
    QLineEdit* box = panel->box(index);
    if (!box || box->text().isEmpty()) return;
    if (box->text().contains(QLatin1Char('.'))) box->setText(withDecimalComma(box->text()));
    if (CompFields[size_t(index)].numType != DecimalNumber || wholeTextNumber(box->text())) return;
    ui::msgBox(kDecimalMessage, ui::OkOnly | ui::Exclamation, ui::appTitle());
    returnFocus(box);
    box->selectAll();
}

void FrmSprav2::TextH_LostFocus(int index) { checkPanelNumber(Frame3, index); }

void FrmSprav2::TextP_LostFocus(int index) { checkPanelNumber(Frame4, index); }

void FrmSprav2::Text1_LostFocus(int index) {
    QLineEdit* edit = Text1(index);
    if (!edit || MainFields[size_t(index)].numType != DecimalNumber) return;
    // Only the cost is a number: a name or a number keeps its point.
    if (edit->text().contains(QLatin1Char('.'))) edit->setText(withDecimalComma(edit->text()));
    if (edit->text().isEmpty()) return;
    const std::optional<double> value = wholeTextNumber(edit->text());
    if (!value) {
        ui::msgBox(kDecimalMessage, ui::OkOnly | ui::Exclamation, ui::appTitle());
        returnFocus(edit);
        edit->selectAll();
    } else if (*value < 0) {
        ui::msgBox(kNegativeValueMessage, ui::OkOnly | ui::Information, ui::appTitle());
    }
}

void FrmSprav2::Text4_LostFocus() {
    const double grams = commaPointNumber(Text4->text());
    // Negatives are tested first, because -0.5 cut to a whole number is 0 and would otherwise get
    // the message about whole numbers.
    if (grams < 0) {
        ui::msgBox(kNegativeValueMessage, ui::OkOnly | ui::Information, ui::appTitle());
        returnFocus(Text4);
        return;
    }
    // N is a whole number of grams: the save divides by it, so a fraction below one is refused.
    if (qint64(grams) == 0) {
        ui::msgBox(kWholeNumberMessage, ui::OkOnly | ui::Exclamation, ui::appTitle());
        returnFocus(Text4);
        Text4->setCursorPosition(0);
        Text4->deselect();
        return;
    }
    // Reached only with an accepted amount, so the composition title does not show a refused one.
    setComposeCaption();
}

void FrmSprav2::Cm1_LostFocus(int index) {
    if (QComboBox* combo = Cm1(index)) shell::ComboSelectText(combo, 0);
}

// --- keys and focus ---

bool FrmSprav2::eventFilter(QObject* watched, QEvent* event) {
    // Controls get events while the dialog is being built and torn down, when other controls may
    // not exist; these pass straight to the base class.
    if (!loaded_) return QDialog::eventFilter(watched, event);
    bool handled = false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        guarded([&] { handled = handleKey(watched, key->key(), pressed(key)); });
        break;
    }
    case QEvent::KeyRelease: {
        // The status line is refreshed on release, because the current row has moved by then; on
        // the press it would still be the former one.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((watched == Спр2 || watched == Спр3) && (key == Qt::Key_Up || key == Qt::Key_Down))
            ShowListStatus(static_cast<QTreeWidget*>(watched));
        break;
    }
    case QEvent::MouseButtonDblClick:
        for (int i = 0; i < int(mainControls_.size()); ++i) {
            auto* memo = qobject_cast<QPlainTextEdit*>(mainControls_[size_t(i)]);
            if (!memo || watched != memo->viewport()) continue;
            guarded([&] { Text2_DblClick(i); });
            handled = true;
        }
        break;
    case QEvent::FocusIn:
        // Entering a field selects its whole text, so typing replaces it. The event is not marked
        // as handled, so the control still gets it.
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) edit->selectAll();
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(watched)) memo->selectAll();
        break;
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window taking the focus (a message box, a menu) is no leaving of the field.
        if (!returningFocus_ && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            guarded([&] { handleFocusOut(watched); });
        break;
    }
    default:
        break;
    }
    // A handled event stops here and does not reach the control, which keeps Enter from also
    // acting inside it.
    return handled || QDialog::eventFilter(watched, event);
}

bool FrmSprav2::handleKey(QObject* watched, int key, Qt::KeyboardModifiers modifiers) {
    if (watched == Спр2 || watched == Спр3) {
        // Tested before the list commands, so Ctrl+Enter means save and close in the lists as it
        // does in the fields.
        if (isEnter(key) && modifiers == Qt::ControlModifier) {
            ctrlEnter(watched);
            return true;
        }
        return ListKeyCommand(key, modifiers, watched == Спр2 ? 1 : 0);
    }
    if (!isEnter(key)) return false;
    if (modifiers == Qt::ControlModifier) {
        ctrlEnter(watched);
        return true;
    }
    // Enter with another modifier, such as Shift+Enter, goes on to the control. Plain Enter in a
    // memo moves to the next field instead of starting a new line.
    if (modifiers != Qt::NoModifier) return false;
    const auto main = std::find(mainControls_.begin(), mainControls_.end(), watched);
    if (main != mainControls_.end()) {
        FocusNextField(int(main - mainControls_.begin()), MainTable);
        return true;
    }
    if (const int i = Frame3->indexOf(watched); i >= 0) {
        TextH_Enter(i);
        return true;
    }
    if (const int i = Frame4->indexOf(watched); i >= 0) {
        TextP_Enter(i);
        return true;
    }
    if (watched == Text4) {
        // Index -1 makes the next index 0, the first composition box.
        FocusNextField(-1, CompositionTable);
        return true;
    }
    return false;
}

void FrmSprav2::handleFocusOut(QObject* watched) {
    if (watched == Text4) return Text4_LostFocus();
    if (const int i = Frame3->indexOf(watched); i >= 0) return TextH_LostFocus(i);
    if (const int i = Frame4->indexOf(watched); i >= 0) return TextP_LostFocus(i);
    const auto main = std::find(mainControls_.begin(), mainControls_.end(), watched);
    // Combos and memos are left out: they have no number to check when they are left.
    if (main != mainControls_.end() && qobject_cast<QLineEdit*>(*main)) Text1_LostFocus(int(main - mainControls_.begin()));
}

void FrmSprav2::ctrlEnter(QObject* watched) {
    const auto main = std::find(mainControls_.begin(), mainControls_.end(), watched);
    // The focus is still in the combo when the keys are pressed, so its leaving step is run by
    // hand before the save reads the chosen entry.
    if (main != mainControls_.end() && qobject_cast<QComboBox*>(*main)) Cm1_LostFocus(int(main - mainControls_.begin()));
    Ok_Click();
    // A good save has already rewritten the title without adding a star, so the closing check does
    // not ask to save again.
    if (Form_QueryUnload()) closeEditor();
}

void FrmSprav2::reject() {
    guarded([this] {
        if (Form_QueryUnload()) closeEditor();
    });
}

// Calls done() directly, since reject() is overridden to run the closing check. One successful
// save is enough for Accepted, even if later edits were dropped.
void FrmSprav2::closeEditor() { done(handedBack_.saved ? QDialog::Accepted : QDialog::Rejected); }

// --- saving, closing and the row commands ---

CardDraft FrmSprav2::draft() const {
    CardDraft d;
    d.id = EditCardId;
    d.copy = CardCopyMode;
    d.changed = CardChanged;
    // The values are positional: a heading adds an empty text, so that index i in the draft still
    // belongs to field i of MainFields. Lists give their chosen value, other fields their text.
    for (int i = 0; i < int(MainFields.size()); ++i) {
        if (QComboBox* combo = Cm1(i)) {
            d.main.push_back(chosenListValue(combo));
        } else {
            d.main.push_back(mainText(i));
        }
    }
    if (QComboBox* collection = Cm1(7)) d.collectionText = collection->currentText();
    d.grams = Text4->text();
    for (int i = 0; i < Frame3->fieldCount(); ++i) d.composition << Frame3->box(i)->text();
    for (int i = 0; i < Frame4->fieldCount(); ++i) d.losses << Frame4->box(i)->text();
    return d;
}

void FrmSprav2::focusFailure(const FieldFailure& failure) {
    // The table numbers follow FieldTable: 0 main, 1 composition, 2 losses. Another number points
    // to the grams box.
    QWidget* control = failure.table == 0   ? mainControl(failure.index)
                       : failure.table == 1 ? static_cast<QWidget*>(Frame3->box(failure.index))
                       : failure.table == 2 ? static_cast<QWidget*>(Frame4->box(failure.index))
                                            : static_cast<QWidget*>(Text4);
    focusIfPossible(this, control);
}

void FrmSprav2::Ok_Click() {
    const Ask ask = [](const QString& question, int icon) {
        return ui::msgBox(question, ui::YesNo | icon, ui::appTitle()) == ui::Yes;
    };
    const CardSaveOutcome out = saveCard(*database::Db, MainFields, CompFields, draft(), ask);
    switch (out.result) {
    case CardSaveOutcome::Refused:
    case CardSaveOutcome::NothingToSave:
        // The message comes before the focus, so that closing the box does not take the focus away
        // from the field at fault.
        ui::msgBox(out.failure.message, ui::OkOnly | ui::Exclamation, ui::appTitle());
        focusFailure(out.failure);
        return;
    // The user has just answered a question about this field, so no further message is shown.
    case CardSaveOutcome::Declined:
        focusFailure(out.failure);
        return;
    case CardSaveOutcome::Failed:
        ui::msgBox(out.error, ui::OkOnly | ui::Exclamation, ui::appTitle());
        return;
    case CardSaveOutcome::Saved:
        break;
    }
    // For a new or copied card this switches the editor to the stored record. It must come before
    // the list refill below, which would otherwise read the source card again.
    EditCardId = out.id;
    if (out.categoryId != 0) EditCardParentId = out.categoryId;
    // The flag stays set after a save, so that the closing check still asks about an empty
    // ingredient or output list.
    CardChanged = true;
    handedBack_.saved = true;
    listwindow::ForgetAddedCard();
    if (CardCopyMode) {
        // Copy mode ends with the first good save: a second save changes this card.
        CardCopyMode = false;
        EditorListCode = shell::ListCodeTechCard;
        FillIngredientList();
    }
    // Set on the successful path alone. Form_QueryUnload clears it before calling this method and
    // reads it afterwards to learn whether the save went through.
    CardSaveCompleted = true;
    setWindowTitle(kCaptionPrefix + mainText(kNameField));
}

void FrmSprav2::handBackCard() {
    // With no category chosen the index is -1, and the parent id handed back before is kept.
    if (QComboBox* category = Cm1(kCategoryField); category && category->currentIndex() >= 0)
        handedBack_.CardParentId = shell::comboItemData(category, category->currentIndex());
    handedBack_.CardId = EditCardId;
}

bool FrmSprav2::Form_QueryUnload() {
    handBackCard();
    if (windowTitle().endsWith(QLatin1Char('*'))) {
        const int answer = ui::msgBox(kSaveQuestion, ui::YesNoCancel | ui::Exclamation | ui::DefaultButton1, ui::appTitle());
        if (answer == ui::No) return true;
        // Cancel, or closing the question without an answer, counts as staying open.
        if (answer != ui::Yes) return false;
        CardSaveCompleted = false;
        Ok_Click();
        if (!CardSaveCompleted) return false;
        CardChanged = false;
        // Repeated because the save may have changed the id: a new card handed back as 0 above now
        // has its stored id.
        handBackCard();
        showActionsMenu(false);
        return true;
    }
    // Asked only if the card was changed or saved here. The ingredients come first: with both
    // lists empty the question names them, and with 5 ingredients and no outputs it names the
    // outputs.
    if (CardChanged && (Спр2->topLevelItemCount() == 0 || Спр3->topLevelItemCount() == 0)) {
        const QString question = Спр2->topLevelItemCount() == 0
                                     ? QStringLiteral("Вы не внесли данные об ингредиентах. Закрыть окно?")
                                     : QStringLiteral("Вы не внесли данные о выходах блюда. Закрыть окно?");
        if (ui::msgBox(question, ui::YesNo | ui::Exclamation | ui::DefaultButton1, ui::appTitle()) != ui::Yes) return false;
        CardChanged = false;
    }
    showActionsMenu(false);
    return true;
}

// --- registration ---

void RegisterCardEditor() {
    // Until this has run, the shell does not have this class as its card editor, so it must be
    // called before a card is opened.
    shell::SetCardEditorOpener(&openModalEditor<FrmSprav2, shell::CardRequest>);
}

}  // namespace cards
