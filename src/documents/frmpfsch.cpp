/*
 * Runs the editor window of the stock documents, the day menu and the norms. Loading reads the
 * document into state, builds the controls for its kind and draws them; later, collectField and
 * collectFields carry input back into state before it is saved, printed or handed to a line
 * editor. Line commands first make sure that the header is stored, then change the database and
 * call ref, which reads the lines again and redraws them. The ways of closing share closing_ and
 * unloaded_, so that questions are not repeated and the closing steps run once.
 */
#include "documents/frmpfsch.h"

#include "calc/common.h"
#include "database/access.h"
#include "documents/copy.h"
#include "documents/execute.h"
#include "documents/expiredwriteoff.h"
#include "documents/headerevents.h"
#include "documents/headersave.h"
#include "documents/moveline.h"
#include "documents/open.h"
#include "documents/print.h"
#include "documents/totals.h"
#include "listwindow/services.h"
#include "platform/settings/settings.h"
#include "platform/ui/datebox.h"
#include "platform/ui/icons.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "recordeditor/openeditor.h"
#include "recordeditor/save.h"
#include "recordeditor/widgets.h"
#include "requirement/fromdaymenu.h"
#include "shell/combotypeahead.h"
#include "shell/documenteditor.h"
#include "shell/guard.h"
#include "shell/listcodes.h"
#include "shell/listview.h"
#include "shell/mainwindow.h"
#include "shell/numbering.h"
#include "shell/runstate.h"
#include "shell/windows.h"
#include "stock/documents.h"
#include "shell/startupsettings.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

namespace documents {

namespace {

// The lines table of each kind and its key.
struct LineTable {
    int kind;
    const char* table;
    const char* key;
};
// deleteLines puts these names into its SQL, so they must match the schema exactly. A kind without
// an entry here has no lines that it can delete.
constexpr LineTable kLineTables[] = {
    {kNormsKind, "NORMS_POINT", "IDNP"},   {kDayMenuKind, "day_menu_point", "id"}, {kExpenseKind, "expense", "id"},
    {kReceiptKind, "storage", "id"},       {kWriteOffKind, "spisanie_point", "id"}, {kOrderKind, "order_point", "id"},
};

const LineTable* lineTableOf(int kind) {
    for (const LineTable& t : kLineTables)
        if (t.kind == kind) return &t;
    return nullptr;
}

// Which documents show a button.
enum class Shown { Always, DayMenuOnly, NotForRequirementExpense };

// The tool bar's buttons: key, tool tip, which documents show it, whether it is a toggle, picture.
// The buttons show their pictures, their tips on hover, so that the bar fits the window.
struct ToolButton {
    const char* key;
    const char* tip;
    Shown shown;
    bool toggle;
    const char* icon;
};
// The order here is the order on the bar. Each key becomes the action's object name and is what
// Toolbar1_ButtonClick compares, so a new key needs a branch there or an entry in kCommands.
constexpr ToolButton kToolButtons[] = {
    {"keyAdd", "Новая строка (Insert)", Shown::NotForRequirementExpense, false, "document-new"},
    {"keyEdit", "Изменить (открыть) (Enter)", Shown::Always, false, "document-properties"},
    {"keyCopy", "Копировать строку (F9)", Shown::NotForRequirementExpense, false, "edit-copy"},
    {"keyDel", "Удалить строку (Delete)", Shown::NotForRequirementExpense, false, "edit-delete"},
    {"keyAllDay", "Удалить все строки", Shown::NotForRequirementExpense, false, "trapevik-delete-all"},
    {"keyUp", "Переместить строку вверх", Shown::DayMenuOnly, false, "go-up"},
    {"keyDown", "Переместить строку вниз", Shown::DayMenuOnly, false, "go-down"},
    {"keyUpdateSumma", "Пересчитывать стоимость меню на дату документа", Shown::DayMenuOnly, true, "trapevik-cost"},
    {"keyPrint", "Печать", Shown::Always, false, "document-print"},
};
constexpr QSize kToolIconSize(16, 16);

// The print button's drop-down items; they run no command of their own.
struct PrintMenuItem {
    const char* key;
    const char* caption;
};
constexpr PrintMenuItem kPrintMenuItems[] = {{"keyMenu", "Меню"}, {"keyMenuTreb", "Меню-требование"}};

// The command buttons' left edges in twips, in their order OK, Отмена, Печать.
constexpr int kCommandButtonLefts[] = {0, 1320, 2640};
// Buttons 1215 twips wide at steps of 1320 leave gaps of 105 twips, which is 7 pixels at 15 twips
// to the pixel.
constexpr int kCommandButtonWidth = 1215;

// What the line commands do, by key.
struct Command {
    const char* key;
    void (frmPFSch::*run)();
};
// Holds the commands that take no argument. Moving a line needs a direction, and the cost toggle
// and printing need more than a call, so Toolbar1_ButtonClick handles those itself.
const Command kCommands[] = {
    {"keyAdd", &frmPFSch::AddLine},
    {"keyEdit", &frmPFSch::EditLine},
    {"keyCopy", &frmPFSch::CopyLine},
    {"keyDel", &frmPFSch::DeleteSelectedLines},
    {"keyAllDay", &frmPFSch::DeleteAllLines},
};

// The norms' header fields.
constexpr int kNormsGroupField = 1, kNormsNormField = 2, kNormsProductField = 3;
// The date of every kind but the norms is field 1.
constexpr int kDateField = 1;

// Rounds halves to the even neighbour: 2.5 gives "2" and 3.5 gives "4". A text that is not a
// number gives an empty text.
QString whole(const QString& text) {
    bool ok = false;
    const double v = dao::parseNumber(text, &ok);
    return ok ? QString::number(qint64(dao::roundHalfEven(v))) : QString();
}

// Used to read keys out of list cells. An empty or unreadable cell gives 0, which the callers
// treat as no record.
long long wholeNumber(const QString& text) { return whole(text).toLongLong(); }

// Only Shift, Ctrl and Alt are tested, so Enter on the numeric keypad, which carries a modifier of
// its own in Qt, still counts as plain.
bool plainKey(const QKeyEvent* key) {
    return (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
}

// A stored unconfirmed norm copy is removed with its split by meals.
void deleteNormCopy(long long normId) {
    // The per-meal rows go before the norm they belong to, in one transaction. A failure is shown
    // here and not passed on, so the closing that called this goes ahead.
    if (!database::Db || normId == 0) return;
    try {
        dao::Transaction tx(*database::Db);
        database::Db->execute(QStringLiteral("DELETE FROM norms_point WHERE id_norms = ?1"), {normId});
        database::Db->execute(QStringLiteral("DELETE FROM norms WHERE id = ?1"), {normId});
        tx.commit();
    } catch (const dao::DaoError& e) {
        ui::msgBox(e.description(), ui::OkOnly | ui::Critical);
    }
}

bool documentRowExists(const DocumentState& state) {
    const KindInfo& k = kindOf(state);
    return !database::Db->scalar(QStringLiteral("SELECT id FROM %1 WHERE id = ?1").arg(QString::fromUtf8(k.headTable)), {headerId(state)})
                .isNull();
}

// An expense that a menu-requirement points to gets its lines from the posting: no line is added,
// copied or deleted by hand, and its date stays.
bool expenseOfRequirement(int kind, long long id) {
    // A document with no key yet cannot have a requirement pointing to it, so the query is
    // skipped. The answer decides which tool buttons are shown and whether the date can be edited.
    if (kind != kExpenseKind || id == 0) return false;
    return !database::Db->scalar(QStringLiteral("SELECT IDM FROM menutr WHERE id_ex = ?1 LIMIT 1"), {id}).isNull();
}

// Ingredient lines whose product is gone would break every costing; they go before a document
// is read, and the user is told which lines of which cards went. The norms do not cost dishes.
void removeOrphanRecipeLines(int kind) {
    if (kind == kNormsKind) return;
    // The listing and the deletion share this fragment, so the rows named to the user are chosen
    // by the same condition as the rows removed. Lines with a NULL product are not orphans and
    // stay.
    const QString orphans = QStringLiteral(" FROM recipes AS r WHERE r.iscard = 0 AND r.iscomment = 0 AND r.id_product IS NOT NULL "
                                           "AND NOT EXISTS (SELECT 1 FROM products AS p WHERE p.id = r.id_product)");
    dao::Database& db = *database::Db;
    try {
        QStringList lines;
        for (dao::RecordsetPtr rs = db.openRecordset(
                 QStringLiteral("SELECT (SELECT c.cname FROM card_recipes AS c WHERE c.id = r.id_card_recipes), r.id_product") +
                 orphans + QStringLiteral(" ORDER BY 1, 2"));
             !rs->eof(); rs->moveNext())
            lines << QStringLiteral("\"%1\": продукт с кодом %2").arg(rs->value(0).toString(), dao::valueText(rs->value(1)));
        // The usual case ends here, without a transaction or a message.
        if (lines.isEmpty()) return;
        dao::Transaction transaction(db);
        db.execute(QStringLiteral("DELETE FROM recipes WHERE id IN (SELECT r.id") + orphans + QLatin1Char(')'));
        transaction.commit();
        ui::msgBox(QStringLiteral("Из технологических карт удалены строки продуктов, которых больше нет в справочнике "
                                  "продуктов:\n") + lines.join(QLatin1Char('\n')),
                   ui::OkOnly | ui::Information);
    } catch (const dao::DaoError& e) {
        // The document opens all the same; the lines stay until the next opening.
        ui::msgBox(QStringLiteral("Не удалось удалить из технологических карт строки продуктов, которых больше нет в "
                                  "справочнике: %1 %2").arg(e.number()).arg(e.description()),
                   ui::OkOnly | ui::Exclamation);
    }
}

// The menu type whose eater types a day-menu line offers: that of the selected line's eater type,
// or the day menu's own when no line is selected.
long long dayMenuLineMenuType(long long eaterType, long long dayMenuId) {
    // With a row of eater type 4 selected, the menu type of type 4 is taken. With 0, the day
    // menu's own menu type is used, so that a new line on an empty list still gets a choice of
    // eaters.
    const QString sql = eaterType != 0 ? QStringLiteral("SELECT id_type_menu FROM type_eating WHERE id = ?1")
                                       : QStringLiteral("SELECT id_type_menu FROM day_menu WHERE id = ?1");
    try {
        return database::Db->scalar(sql, {eaterType != 0 ? eaterType : dayMenuId}).toLongLong();
    } catch (const dao::DaoError&) {
        return 0;
    }
}

// Needs request.LineDocId and request.CurrentDayMenuId filled beforehand: LineDocId is read as the
// selected row's type of eaters. When a query fails, the fields not yet set keep their values and
// the line editor opens all the same.
void handOverDayMenuLine(recordeditor::EditorRequest& request) {
    try {
        request.DayMenuPlanDays =
            database::Db->scalar(QStringLiteral("SELECT idd_tm FROM day_menu WHERE id = ?1"), {request.CurrentDayMenuId}).toString();
        const long long menuType = dayMenuLineMenuType(request.LineDocId, request.CurrentDayMenuId);
        request.EaterListMenuTypeId = menuType;
        request.DayMenuTypeStatus =
            database::Db->scalar(QStringLiteral("SELECT status FROM type_menu WHERE id = ?1"), {menuType}).toInt();
    } catch (const dao::DaoError&) {
    }
}

// The caption: the kind's title and "Новое" or the title field; a day menu its number and date.
QString captionOf(const DocumentState& state) {
    const QString title = QString::fromUtf8(kindOf(state).title);
    if (state.DocKind == kDayMenuKind) {
        QString numberAndDate;
        try {
            const dao::RecordsetPtr rs = database::Db->openRecordset(
                QStringLiteral("SELECT nom, ddate FROM day_menu WHERE id = ?1"), {headerId(state)});
            if (!rs->eof())
                numberAndDate = dao::valueText(rs->value(0)) + QStringLiteral(" от ") +
                                dao::toDate(rs->value(1)).toString(QStringLiteral("dd.MM.yyyy"));
        } catch (const dao::DaoError&) {
        }
        return title + QStringLiteral(" №") + numberAndDate;
    }
    // A copy that is still in copy mode holds the key of its source, so the key alone would
    // caption it with the source's title.
    if (state.DocumentId == 0 || state.CopyRecordMode) return title + QStringLiteral(": Новое");
    QString documentTitle;
    if (!state.Fields.empty()) {
        const HeaderValue& f = state.Fields.front();
        // A list field shows the text of its chosen entry, and nothing when no entry is chosen.
        // Other fields show their text.
        documentTitle = state.FieldKinds.value(0) == ListField ? (f.index >= 0 ? f.items[size_t(f.index)].text : QString()) : f.text;
    }
    return title + QStringLiteral(": ") + documentTitle;
}

// A failed write of OK: the Part's message, in the record editor's words.
void showStoreError(const dao::DaoError& e) {
    ui::msgBox(recordeditor::saveErrorText(e, QStringLiteral("документе")), ui::OkOnly | ui::Exclamation);
}

// QPointer becomes null by itself when the window is destroyed, so CloseOpenDocumentEditor can
// test it without being told of the deletion.
QPointer<frmPFSch>& openEditor() {
    static QPointer<frmPFSch> editor;
    return editor;
}

}  // namespace

// The per-meal lines of a norm have a list code of their own; for the other kinds the document's
// kind is also the code of its line editor.
int LineEditorCode(int kind) { return kind == kNormsKind ? shell::ListCodeNormsPoint : kind; }

// The day menu prints from its tool bar instead, and norms are not printed.
bool PrintButtonShown(int kind) { return kind != kNormsKind && kind != kDayMenuKind; }

// For an expense of a menu-requirement, keyDel gives false and keyEdit gives true; keyUp gives
// true for a day menu alone. An unknown key is never shown.
bool ToolButtonShown(const QString& key, int kind, bool requirementExpense) {
    for (const ToolButton& b : kToolButtons) {
        if (key != QLatin1String(b.key)) continue;
        switch (b.shown) {
        case Shown::Always: return true;
        case Shown::DayMenuOnly: return kind == kDayMenuKind;
        case Shown::NotForRequirementExpense: return !requirementExpense;
        }
    }
    return false;
}

// Without a database or for an unknown kind no controls are made and loaded_ is never set.
// OpenDocumentEditorWindow checks loaded() for this reason before it shows the window.
frmPFSch::frmPFSch(const shell::DocumentRequest& request, QWidget* parent)
    : QDialog(parent), shell::ChildWindow(shell::WindowKind::DocumentEditor, request.kind), opening(request) {
    if (!database::Db || !findKind(request.kind)) return;
    runLoadSteps();
}

frmPFSch::frmPFSch(int kind, long long documentId, bool copy, QWidget* parent)
    : frmPFSch({.kind = kind, .documentId = documentId, .copy = copy}, parent) {}

frmPFSch::~frmPFSch() = default;

// The order matters throughout: storing a copy or an automatic write-off comes before the
// controls, the controls before the lines, and the lines before the window is sized to them. An
// exception leaves the constructor and is handled by the opener.
void frmPFSch::runLoadSteps() {
    dao::Database& db = *database::Db;
    const long long documentId = opening.documentId;
    const bool copy = opening.copy;
    removeOrphanRecipeLines(listCode());
    state = OpenDocument(db, opening);
    // A key of 0 means a new document, for which there is no row to look for. When the row has
    // gone, the method returns before loaded_ is set and no window appears.
    if (documentId > 0 && !documentRowExists(state)) {
        ui::msgBox(QStringLiteral("Не найдена %1 запись. Обновите окно (F5), выделите другую строку.")
                       .arg(copy ? QStringLiteral("копируемая") : QStringLiteral("редактируемая")),
                   ui::OkOnly | ui::Exclamation);
        return;
    }
    // While Loading is set, textChangeCheck and markChanged do nothing, so filling the controls
    // does not count as the user's edit.
    state.Loading = true;
    ApplyPresets(db, state);
    // Must be known before buildControls, which uses it to hide tool buttons and to disable the
    // date.
    linkedExpense_ = expenseOfRequirement(state.DocKind, documentId);
    // Documents just written by other code have a stale total.
    if (opening.fromCode && (state.DocKind == kOrderKind || state.DocKind == kReceiptKind) && state.DocumentId != 0) {
        // The total is brought up to date before the lines and the sum are read. A failure is
        // passed over, and the document opens with the total it has.
        try {
            stock::DocumentSum(db, state.DocKind, state.DocumentId, shell::settings().RoundDigits);
        } catch (const dao::DaoError&) {
        }
    }
    // A copy is stored now, with its lines when asked; a new write-off may fill itself with the
    // expired batches. Both happen before the fields are drawn, so they show what was stored.
    if (copy) CopyStep(db, state, documentId);
    else OfferExpiredWriteOff(db, state);
    buildControls();
    drawFields();
    state.Loading = false;
    // An expense made from a menu is stored at once, dated by the menu, and kept out of sight.
    if (state.DocKind == kExpenseKind && state.Opening.ExpenseFromMenu && state.DocumentId == 0) {
        // The key, the number in state and the number on screen are set together. HeaderSaved and
        // Saved then tell saveFirst and the opener that this document exists.
        try {
            const QString number = shell::NextDocumentNumber(kExpenseKind, calc::today());
            state.DocumentId = stock::createExpenseHeader(db, state.Opening.ReportDate, number);
            state.Fields.front().text = number;
            if (auto* box = qobject_cast<QLineEdit*>(FieldControl(0))) {
                // Loading is already off here and the field's tag still holds the old number, so
                // an unblocked setText would mark the document as changed.
                const QSignalBlocker block(box);
                box->setText(number);
            }
            state.Changed = false;
            state.HeaderSaved = true;
            state.Saved = true;
            hiddenByLoad_ = true;
        } catch (const dao::DaoError& e) {
            ui::msgBox(e.description(), ui::OkOnly | ui::Critical);
        }
    }
    // Taken after the storing steps, because the key and copy mode decide between "Новое" and a
    // title, and a day menu reads its number from the stored row.
    state.Caption = captionOf(state);
    // Fills the list before openAtContentSize measures its columns and counts its rows.
    ref();
    openAtContentSize();
    setWindowTitle(state.Caption + (state.Changed ? QStringLiteral(" *") : QString()));
    // From here on activation events are acted on and the opener may show the window.
    loaded_ = true;
}

// --- building ---

void frmPFSch::buildToolbar() {
    Toolbar1 = new QToolBar(this);
    Toolbar1->setIconSize(kToolIconSize);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const ToolButton& b : kToolButtons) {
        QAction* a = Toolbar1->addAction(ui::commandIcon(QString::fromLatin1(b.icon)), QString::fromUtf8(b.tip));
        const QString key = QString::fromUtf8(b.key);
        // The key as object name lets findChild reach the action later, for printing, for the
        // toggle's state and in commandShown.
        a->setObjectName(key);
        a->setToolTip(QString::fromUtf8(b.tip));
        a->setCheckable(b.toggle);
        // Visibility is also the permission: commandShown reads it back, so a hidden command is
        // refused even when it is asked for by other means.
        a->setVisible(ToolButtonShown(key, state.DocKind, linkedExpense_));
        connect(a, &QAction::triggered, this, shell::Guarded([this, key] { Toolbar1_ButtonClick(key); }));
    }
    QAction* print = Toolbar1->findChild<QAction*>(QStringLiteral("keyPrint"));
    // The drop-down hangs on the button, not on the command: where the bar is too narrow, its
    // overflow menu lists the command itself, which then prints, and not a submenu of items.
    auto* items = new QMenu(this);
    for (const PrintMenuItem& item : kPrintMenuItems)
        items->addAction(QString::fromUtf8(item.caption))->setObjectName(QString::fromUtf8(item.key));
    if (auto* button = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(print))) {
        button->setMenu(items);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    if (state.DocKind == kDayMenuKind) {
        print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
        print->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(print);  // Ctrl+P prints wherever the focus is in this editor
    }
}

void frmPFSch::buildControls() {
    // This is the smallest designed size. openingSize takes the larger of it and the content's
    // needs, so it must be set before the window is fitted.
    resize(800, 560);
    buildToolbar();
    const bool norms = state.DocKind == kNormsKind;
    // The norms have no document data to caption, no total and no comment.
    Frame1 = new QGroupBox(norms ? QString() : QStringLiteral("Данные по документу:"), this);
    buildHeader();
    Спр = new QTreeWidget(Frame1);
    Спр->setRootIsDecorated(false);
    Спр->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Спр->setColumnCount(int(state.ColumnCaptions.size()));
    Спр->setHeaderLabels(state.ColumnCaptions);
    shell::FitListCaptions(Спр);
    Спр->installEventFilter(this);
    connect(Спр, &QTreeWidget::itemDoubleClicked, this, shell::Guarded([this] {
        if (!saveFirst()) return;
        if (Спр->topLevelItemCount() > 0) EditLine();
        else AddLine();
    }));
    Summa = new QLabel(Frame1);
    Frame4 = new QWidget(Frame1);
    CommentLabel = new QLabel(QStringLiteral("Комментарий:"), Frame4);
    CommentLabel->setGeometry(recordeditor::toPixels({0, 120, 1095, 255}));
    // The designed caption box can be narrower than its text in the current font. It is widened
    // here, and layoutControls later moves the comment box past it.
    CommentLabel->resize(std::max(CommentLabel->width(), CommentLabel->sizeHint().width()), CommentLabel->height());
    Text4 = new QPlainTextEdit(Frame4);
    Text4->setTabChangesFocus(true);
    Text4->installEventFilter(this);
    connect(Text4, &QPlainTextEdit::textChanged, this, shell::Guarded([this] { textChangeCheck(-1); }));
    Summa->setVisible(!norms);
    Frame4->setVisible(!norms);
    Frame4->setEnabled(!state.ReadOnlyMode);
    Frame2 = new QWidget(Frame1);
    OKButton = new QPushButton(QStringLiteral("OK"), Frame2);
    bCancel = new QPushButton(QStringLiteral("Отмена"), Frame2);
    bPrint = new QPushButton(QStringLiteral("Печать"), Frame2);
    QPushButton* const strip[] = {OKButton, bCancel, bPrint};
    for (size_t i = 0; i < std::size(strip); ++i) {
        strip[i]->setGeometry(recordeditor::toPixels({kCommandButtonLefts[i], 0, kCommandButtonWidth, kButtonStripHeight}));
        strip[i]->setAutoDefault(true);
        strip[i]->installEventFilter(this);
    }
    // A kind that prints nothing from here hides Печать, and OK and Отмена close up to the right.
    if (!PrintButtonShown(state.DocKind)) {
        bPrint->hide();
        // OK must move first: it takes the place of Отмена before Отмена goes to the place of
        // Печать. OK goes from 0 to 1320 twips and Отмена from 1320 to 2640; in the other order
        // both would end at 2640.
        OKButton->move(bCancel->pos());
        bCancel->move(bPrint->pos());
    }
    connect(OKButton, &QPushButton::clicked, this, shell::Guarded([this] { OKButton_Click(); }));
    connect(bPrint, &QPushButton::clicked, this, shell::Guarded([this] { bPrint_Click(); }));
    connect(bCancel, &QPushButton::clicked, this, shell::Guarded([this] { bCancel_Click(); }));
    layoutControls();
}

void frmPFSch::buildHeader() {
    Frame3 = new QWidget(Frame1);
    const recordeditor::CaptionMeasure measure = recordeditor::captionMeasure(this);
    // The captions are measured in the window's font, so the places of the fields follow the real
    // width of the text. placement is kept because layoutControls needs its height at every
    // resize.
    placement = placeHeaderFields(state.FieldKinds, state.FieldWidths, [&](int i) { return measure(state.FieldCaptions[i]); });
    for (int i = 0; i < state.FieldCaptions.size(); ++i) {
        const HeaderFieldPlace& place = placement.fields[size_t(i)];
        QWidget* control = makeFieldControl(i, place);
        control->setGeometry(recordeditor::toPixels(place.control));
        // The factory may already have disabled a control, such as the date of a linked expense,
        // so its own state is combined with read-only mode and not overwritten.
        control->setEnabled(control->isEnabled() && !state.ReadOnlyMode);
        control->installEventFilter(this);
        // The position in fieldControls equals the field's index in state.Fields. collectField,
        // drawFields and the key handling depend on that.
        fieldControls.push_back(control);
        auto* label = new QLabel(state.FieldCaptions[i], Frame3);
        label->setGeometry(recordeditor::toPixels(place.label));
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        Label1.push_back(label);
        connectFieldEvents(i, control);
    }
    // Chains the fields in their index order, so Tab moves through them in the same order as
    // FocusNextField does for Enter.
    for (size_t i = 1; i < fieldControls.size(); ++i) setTabOrder(fieldControls[i - 1], fieldControls[i]);
}

// One factory per field kind.
QWidget* frmPFSch::makeFieldControl(int i, const HeaderFieldPlace&) {
    // value(i) gives 0 for an index the list does not have, so a field without a lock entry can be
    // edited.
    const bool locked = state.FieldLocked.value(i) == 1;
    switch (state.FieldKinds[i]) {
    case ListField: {
        auto* box = new QComboBox(Frame3);
        box->setEditable(true);
        shell::InstallComboTypeAhead(box);
        if (locked) recordeditor::lockInput(box);
        return box;
    }
    case CheckField: return new QCheckBox(Frame3);
    case DateField: {
        auto* date = new ui::DateBox(Frame3);
        // The date of an expense a menu or a menu-requirement made is the menu's.
        if (state.DocKind == kExpenseKind)
            date->setEnabled(state.DocumentId != 0 ? !linkedExpense_ : !state.Opening.ExpenseFromMenu);
        return date;
    }
    case PlanDaysField: {
        auto* text = new QPlainTextEdit(Frame3);
        text->setReadOnly(locked);
        text->setTabChangesFocus(true);
        return text;
    }
    default: {
        auto* text = new QLineEdit(Frame3);
        text->setReadOnly(locked);
        // For a text field the list code serves as its greatest length. Zero or less leaves Qt's
        // default limit.
        if (state.FieldListCodes.value(i) > 0) text->setMaxLength(state.FieldListCodes[i]);
        return text;
    }
    }
}

// Qt sends activated, textEdited and clicked for the user's actions alone, while textChanged and
// dateChanged also follow changes made by code. Code that fills those controls therefore has to
// block signals or set Loading.
void frmPFSch::connectFieldEvents(int i, QWidget* control) {
    if (auto* box = qobject_cast<QComboBox*>(control)) {
        connect(box, &QComboBox::activated, this, shell::Guarded([this, i] { runHeaderEvent(int(HeaderEvent::ListClicked), i); }));
        connect(box->lineEdit(), &QLineEdit::textEdited, this, shell::Guarded([this, i] { runHeaderEvent(int(HeaderEvent::ListTyped), i); }));
        // An editable combo box receives its keys through this inner box, so it needs the filter
        // as well. windowKey maps it back to the combo box.
        box->lineEdit()->installEventFilter(this);
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        connect(check, &QCheckBox::clicked, this, shell::Guarded([this, i] { runHeaderEvent(int(HeaderEvent::CheckClicked), i); }));
    } else if (auto* date = qobject_cast<QDateEdit*>(control)) {
        connect(date, &QDateEdit::dateChanged, this, shell::Guarded([this, i] { runHeaderEvent(int(HeaderEvent::DateChanged), i); }));
    } else if (auto* text = qobject_cast<QLineEdit*>(control)) {
        connect(text, &QLineEdit::textChanged, this, shell::Guarded([this, i] { textChangeCheck(i); }));
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        connect(memo, &QPlainTextEdit::textChanged, this, shell::Guarded([this, i] { textChangeCheck(i); }));
    }
}

// The change check of a text box: marks the document when the text differs from the loaded one
// (field -1 is the comment).
void frmPFSch::textChangeCheck(int field) {
    // Compares with the loaded text, not with the previous one. It can set the mark but does not
    // take it away, so typing a letter and removing it again leaves the document changed.
    if (state.Loading) return;
    QString text, tag;
    if (field < 0) {
        text = Text4->toPlainText();
        tag = state.Comment;
    } else {
        QWidget* c = FieldControl(field);
        if (auto* line = qobject_cast<QLineEdit*>(c)) text = line->text();
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(c)) text = memo->toPlainText();
        tag = state.Fields[size_t(field)].tag;
    }
    if (text != tag) markChanged();
}

// Runs the core's actions of a header event on field.
void frmPFSch::runHeaderEvent(int kind, int field) {
    const auto event = HeaderEvent(kind);
    for (EventAction action : actionsFor(state, event, field)) {
        switch (action) {
        case EventAction::MarkChangedIfTagDiffers: {
            // The control is read into state first, so that the new choice and not the old one is
            // compared with the tag. Check boxes compare "1" or "0"; lists compare the position of
            // the entry, so position 2 becomes "2".
            collectField(size_t(field));
            const HeaderValue& v = state.Fields[size_t(field)];
            const QString now = state.FieldKinds[field] == CheckField ? (v.checked ? QStringLiteral("1") : QStringLiteral("0"))
                                                                      : QString::number(v.index);
            if (now != v.tag) markChanged();
            break;
        }
        case EventAction::MarkChanged: markChanged(); break;
        case EventAction::TypeAhead:
        case EventAction::BackspaceTypeAhead:
        case EventAction::CommitListText:
        case EventAction::KeepTypedGroup:
            // The combo box's own type-ahead (installed with it) completes, trims and commits.
            break;
        case EventAction::GroupNormLookup:
            if (!database::Db) break;
            // The look-up works on state, so the whole header is collected first. before then
            // holds the norm as it stands on screen, and the box is written only when the look-up
            // gave another one.
            collectFields();
            try {
                const QString before = state.Fields[kNormsNormField].text;
                GroupNormLookup(*database::Db, state);
                if (state.Fields[kNormsNormField].text != before) setNormField(state.Fields[kNormsNormField].text);
            } catch (const dao::DaoError&) {
                // A look-up that fails leaves the norm as it was.
            }
            break;
        case EventAction::RecalcSellByDatesAndRefresh: {
            collectField(size_t(field));
            HeaderValue& v = state.Fields[size_t(field)];
            const QString now = v.date.toString(QStringLiteral("dd.MM.yyyy"));
            // Changing a date and leaving its field can both lead here. The tag is moved to the
            // new date before the recalculation, so the second event finds them equal and does
            // nothing.
            if (now == v.tag || !database::Db) break;
            v.tag = now;
            try {
                RecalcBatchSellByDates(*database::Db, state);
            } catch (const dao::DaoError& e) {
                ui::msgBox(e.description(), ui::OkOnly | ui::Critical);
            }
            // The lines show the stored sell-by dates, so they are read again.
            ref();
            break;
        }
        }
    }
}

void frmPFSch::setNormField(const QString& text) {
    // State is set even when no box exists. With a box, setText sends textChanged, and the
    // document is marked if the norm differs from the loaded one.
    state.Fields[kNormsNormField].text = text;
    if (auto* box = qobject_cast<QLineEdit*>(FieldControl(kNormsNormField))) box->setText(text);  // its change check marks
}

// Draws the state into the controls with their signals blocked, so loading marks nothing.
void frmPFSch::drawFields() {
    // The earlier value is put back at the end, so a call made during loading does not end the
    // loading state of its caller.
    const bool wasLoading = std::exchange(state.Loading, true);
    for (size_t i = 0; i < fieldControls.size(); ++i) {
        const HeaderValue& v = state.Fields[i];
        QWidget* c = fieldControls[i];
        const QSignalBlocker block(c);
        if (auto* box = qobject_cast<QComboBox*>(c)) {
            // The inner edit box is an object of its own, and blocking the combo box does not
            // silence it.
            const QSignalBlocker blockEdit(box->lineEdit());
            box->clear();
            for (const shell::ComboItem& item : v.items) box->addItem(item.text, item.data);
            box->setCurrentIndex(v.index);
            // A text that matches no entry has index -1 and would vanish from the box if it were
            // not written back.
            if (v.index < 0) box->setEditText(v.text);
        } else if (auto* check = qobject_cast<QCheckBox*>(c)) {
            check->setChecked(v.checked);
        } else if (auto* date = qobject_cast<QDateEdit*>(c)) {
            // The box cannot show an absent date, so it keeps the date it already has.
            if (v.date.isValid()) date->setDate(v.date);
        } else if (auto* text = qobject_cast<QLineEdit*>(c)) {
            text->setText(v.text);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(c)) {
            memo->setPlainText(v.text);
        }
    }
    {
        const QSignalBlocker block(Text4);
        Text4->setPlainText(state.Comment);
    }
    state.Loading = wasLoading;
}

void frmPFSch::collectField(size_t i) {
    HeaderValue& v = state.Fields[i];
    QWidget* c = fieldControls[i];
    if (auto* box = qobject_cast<QComboBox*>(c)) {
        // While the user types, the current index may still point to the entry chosen earlier, so
        // it counts only if its text equals what is shown. Otherwise the entry with the same text
        // is taken: MatchFixedString ignores case, so "обед" finds "Обед".
        const int exact = box->findText(box->currentText(), Qt::MatchFixedString);
        selectEntry(v, box->currentIndex() >= 0 && box->itemText(box->currentIndex()) == box->currentText() ? box->currentIndex() : exact);
        // With no matching entry the typed text is kept, for drawFields or a save to deal with.
        if (v.index < 0) v.text = box->currentText();
    } else if (auto* check = qobject_cast<QCheckBox*>(c)) {
        v.checked = check->isChecked();
    } else if (auto* date = qobject_cast<QDateEdit*>(c)) {
        v.date = date->date();
    } else if (auto* text = qobject_cast<QLineEdit*>(c)) {
        v.text = text->text();
    }
    // The plan-day box shows names; its list stays in the state.
}

void frmPFSch::collectFields() {
    // Fields are read by kind through collectField. The comment is not one of the header fields
    // and is read separately.
    for (size_t i = 0; i < fieldControls.size(); ++i) collectField(i);
    state.Comment = Text4->toPlainText();
}

void frmPFSch::markChanged() {
    if (state.Loading) return;
    MarkChanged(state);
    // The title is taken from state.Caption after the core has marked the state.
    setWindowTitle(state.Caption);
}

QWidget* frmPFSch::FieldControl(int i) const {
    // An index outside the header gives nullptr. Callers rely on this, since qobject_cast passes
    // nullptr on without failing.
    return i >= 0 && size_t(i) < fieldControls.size() ? fieldControls[size_t(i)] : nullptr;
}

void frmPFSch::FocusNextField(int i) {
    // After the last field comes OK. When the next control is disabled or hidden, focus stays
    // where it is.
    QWidget* next = i + 1 < int(fieldControls.size()) ? FieldControl(i + 1) : OKButton;
    if (next && next->isEnabled() && next->isVisibleTo(this)) next->setFocus(Qt::TabFocusReason);
}

// --- layout ---

void frmPFSch::layoutControls() {
    // A resize can arrive before buildControls has made the frame; there is nothing to place then.
    if (!Frame1) return;
    const int toolbarHeight = Toolbar1->sizeHint().height();
    Toolbar1->setGeometry(0, 0, width(), toolbarHeight);
    // The layout core works in twips, 15 to the pixel, so 800 pixels become 12000. The tool bar
    // lies outside the designed area and is taken off the height here.
    const int widthTwips = width() * 15, heightTwips = (height() - toolbarHeight) * 15 + 370;
    const int summaWidth = Summa->sizeHint().width() * 15;
    const WindowLayout l = layoutWindow(widthTwips, heightTwips, placement.frameHeight, state.DocKind == kNormsKind, summaWidth);
    QRect frame1 = recordeditor::toPixels(l.frame1);
    // The computed frame starts from the designed top. It is moved to just below the tool bar,
    // whose height depends on the style.
    frame1.moveTop(toolbarHeight);
    Frame1->setGeometry(frame1);
    Frame3->setGeometry(recordeditor::toPixels({10, 200, l.frame1.width - 100, placement.frameHeight}));
    Спр->setGeometry(recordeditor::toPixels(l.lines));
    // Widths come back in twips for the designed shares and are then fitted to what the texts
    // need. There must be at least one column, because the first one, the key, is set to 0 and
    // hidden whatever its share.
    const std::vector<int> twips = lineColumnWidths(l.lines.width, state.ColumnWidthShares, state.ColumnMinWidths);
    std::vector<int> designed;
    for (int w : twips) designed.push_back(w / 15);
    designed[0] = 0;
    const std::vector<int> widths = shell::FitColumnsToNeeds(Спр->width() - lineListChrome(), designed, lineColumnNeeds());
    for (size_t i = 1; i < widths.size() && int(i) < Спр->columnCount(); ++i) {
        Спр->setColumnWidth(int(i), widths[i]);
        // A column that ends with width 0 is hidden, so that no sliver or resize handle is left.
        // It is shown again as soon as it gets a width.
        Спр->setColumnHidden(int(i), widths[i] == 0);
    }
    Спр->setColumnHidden(0, true);
    Summa->setGeometry(recordeditor::toPixels(l.summa));
    Frame4->setGeometry(recordeditor::toPixels(l.comment));
    // The box stands past the caption, as far from it as designed, and keeps its right edge.
    const QRect box = recordeditor::toPixels({1200, 120, l.comment.width - 1095 - 140, kCommentBoxHeight});
    // At 15 twips to the pixel the design puts the box at 80 and the caption's end at 73, a gap of
    // 7. If the widened caption ends at pixel 90, the box starts at max(80, 90 + 1 + 7) = 98.
    const int left = std::max(box.left(), CommentLabel->geometry().right() + 1 + box.left() - recordeditor::toPixels({1095, 0, 0, 0}).left());
    // Built from two corners, so moving the left edge makes the box narrower and leaves its right
    // edge in place.
    Text4->setGeometry(QRect(QPoint(left, box.top()), box.bottomRight()));
    Frame2->setGeometry(recordeditor::toPixels(l.buttons));
}

// What a line column needs: its cells' texts, its caption's longest word and its designed
// minimum; 0 for a column without a share (hidden) and for the key column.
std::vector<int> frmPFSch::lineColumnNeeds() const {
    // All values are pixels. A minimum of 600 twips is 40 pixels; with cell texts of 95 and a
    // longest caption word of 60, the column needs 95.
    std::vector<int> needs(size_t(std::max(Спр->columnCount(), 1)), 0);
    for (int c = 1; c < Спр->columnCount(); ++c) {
        if (state.ColumnWidthShares.value(c) <= 0 && state.ColumnMinWidths.value(c) <= 0) continue;
        needs[size_t(c)] = std::max({state.ColumnMinWidths.value(c) / 15, shell::CellTextWidth(Спр, c), shell::CaptionWordWidth(Спр, c)});
    }
    return needs;
}

// The list's frame and its vertical scroll bar, kept clear whether the bar shows or not.
int frmPFSch::lineListChrome() const { return 2 * Спр->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Спр); }

// The window opens as large as its lines and header fields need, within the screen, and never
// smaller than designed: the lines' columns side by side with their texts whole, every line in view.
QSize frmPFSch::openingSize(const QRect& screen) const {
    int columns = 0;
    for (int need : lineColumnNeeds()) columns += need;
    const int listChrome = lineListChrome();
    int fields = 0;
    for (const QWidget* w : Frame3->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) fields = std::max(fields, w->geometry().right() + 1);
    // width() minus the list's width is everything around the list, so the controls must have been
    // laid out before this is asked. A window of 800 with a list of 760, columns of 900 and 20 for
    // frame and bar wants 900 + 20 + 40 = 960.
    const int wantedWidth = std::max({width(), columns + listChrome + width() - Спр->width(), fields + width() - Frame3->width()});
    // The height of the first row is multiplied by the number of rows, so the rows are taken to be
    // equally high. An empty list counts its header alone.
    const int rowHeight = Спр->topLevelItemCount() > 0 ? Спр->sizeHintForRow(0) : 0;
    const int header = std::max(Спр->header()->sizeHint().height(), Спр->header()->minimumHeight());
    const int list = header + rowHeight * Спр->topLevelItemCount() + listChrome;
    const int wantedHeight = std::max(height(), list + height() - Спр->height());
    constexpr int kTitleBar = 32;  // the window's frame and title bar, outside its size
    // The screen limit is applied last and wins over the designed size on a small screen.
    return {std::min(wantedWidth, screen.width()), std::min(wantedHeight, screen.height() - kTitleBar)};
}

void frmPFSch::openAtContentSize() {
    // The available geometry leaves out the task bar and similar areas.
    resize(openingSize((screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry()));
}

void frmPFSch::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layoutControls();
}

// --- lines ---

void frmPFSch::ref() {
    if (!database::Db || !Спр) return;
    try {
        // Refresh also updates the state, including the total that drawLines shows. When it fails,
        // the method returns with the old rows still in the model and on screen.
        lines = Refresh(*database::Db, state);
    } catch (const dao::DaoError& e) {
        ui::msgBox(e.description(), ui::OkOnly | ui::Critical);
        return;
    }
    drawLines();
}

void frmPFSch::drawLines() {
    // Clearing deletes the items, so pointers to rows taken before a ref must not be used after
    // it.
    Спр->clear();
    if (Спр->columnCount() != int(state.ColumnCaptions.size())) Спр->setColumnCount(int(state.ColumnCaptions.size()));
    Спр->setHeaderLabels(state.ColumnCaptions);
    shell::FitListCaptions(Спр);
    for (const LineRow& row : lines.rows) {
        auto* item = new QTreeWidgetItem(Спр);
        for (int c = 0; c < row.cells.size(); ++c) {
            item->setText(c, row.cells[c]);
            if (state.ColumnAlignments.value(c) == 1) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
            else if (state.ColumnAlignments.value(c) == 2) item->setTextAlignment(c, Qt::AlignCenter);
        }
        // The row's key is kept apart from the visible texts, and DeleteSelectedLines reads it
        // from here.
        item->setData(0, Qt::UserRole, row.id);
    }
    Summa->setText(state.Summa);
    // Column needs and the width of the total depend on the new texts, so the layout is computed
    // again.
    layoutControls();
}

void frmPFSch::selectRow(int row) {
    // A position outside the list leaves the selection untouched, which covers an empty list as
    // well.
    if (row < 0 || row >= Спр->topLevelItemCount()) return;
    QTreeWidgetItem* item = Спр->topLevelItem(row);
    Спр->clearSelection();
    Спр->setCurrentItem(item);
    item->setSelected(true);
}

void frmPFSch::selectLineOf(long long id) {
    // The last column holds the line's key as text. Several rows can carry the same key, as a day
    // menu has one per type of eaters, and the first of them is selected. With no match the
    // selection stays.
    const int last = Спр->columnCount() - 1;
    for (int i = 0; i < Спр->topLevelItemCount(); ++i)
        if (wholeNumber(Спр->topLevelItem(i)->text(last)) == id) return selectRow(i);
}

// --- closing ---

bool frmPFSch::OKButton_Click() {
    // Saves the header, asks what to do with the document and closes the window. Returning false
    // leaves it open, which queryUnload relies on when the user answers Yes to saving.
    collectFields();
    if (!database::Db) return false;
    dao::Database& db = *database::Db;
    // A copied norm not yet confirmed is stored whatever its state.
    if (state.DocKind == kNormsKind && (state.CopyRecordMode || state.UnconfirmedCopy)) state.Changed = true;
    try {
        if (!SaveDocumentHeader(db, state)) return false;
    } catch (const dao::DaoError& e) {
        ui::msgBox(e.description(), ui::OkOnly | ui::Critical);
        return false;
    }
    state.UnconfirmedCopy = false;
    if (state.DocKind == kNormsKind) return closeAfterOk();
    if (state.DocKind == kDayMenuKind) return dayMenuRoad();
    const int answer = ui::msgBox(ExecuteQuestion(state.DocKind), ui::YesNoCancel | ui::Question);
    // Отмена here does not take back the header, which is already stored. It returns the user to
    // the open window.
    if (answer != ui::Yes && answer != ui::No) return false;
    std::optional<QDate> repostFrom;
    try {
        repostFrom = ExecuteDocument(db, state.DocKind, state.DocumentId, answer == ui::Yes, state.Fields[kDateField].date);
    } catch (const dao::DaoError& e) {
        // Nothing was written: the window stays open with the document as the user left it.
        showStoreError(e);
        return false;
    }
    // The window closes before the re-posting starts, and the date is held in a local variable, so
    // the re-posting needs nothing from the editor.
    closeAfterOk();
    if (repostFrom) RepostExpensesFrom(*repostFrom);
    return true;
}

// The closing of every road of OK that ends the document.
bool frmPFSch::closeAfterOk() {
    state.Saved = true;
    state.Changed = false;
    state.HeaderSaved = false;
    // Set before done, so that a later close is accepted by closeEvent without asking again.
    closing_ = true;
    unloadSteps();
    QDialog::done(QDialog::Accepted);
    return true;
}

// A day menu goes on to its menu-requirement, or stays a draft with everything made from it.
bool frmPFSch::dayMenuRoad() {
    dao::Database& db = *database::Db;
    // The key and, further down, the date are copied to locals because the work goes on after the
    // window has been closed.
    const long long dayMenu = headerId(state);
    const int answer = ui::msgBox(QStringLiteral("Открыть меню-требование? \"Да\" - открыть, \"Нет\" - сохранить меню на день как "
                                                 "черновик, \"Отмена\" - вернуться."),
                                  ui::YesNoCancel | ui::Question);
    if (answer == ui::No) {
        try {
            DayMenuToDraft(db, dayMenu);
        } catch (const dao::DaoError& e) {
            showStoreError(e);
            return false;
        }
        return closeAfterOk();
    }
    if (answer != ui::Yes) return false;
    QDate date = state.Fields[kDateField].date;
    // Expired stock is offered for writing off before the eaters are asked for.
    shell::RunGuarded([&] { requirement::OfferExpiredWriteOff(db); });
    double eaters = 0;
    // RunGuarded gives false when the query failed. Without this test the initial 0 would be taken
    // for a menu without eaters.
    if (!shell::RunGuarded([&] { eaters = DayMenuEaters(db, dayMenu); })) return false;
    if (eaters <= 0) {
        ui::msgBox(QStringLiteral("Сначала введите количество питающихся."), ui::OkOnly | ui::Exclamation);
        return false;
    }
    closeAfterOk();
    try {
        if (const auto expenseDate = LinkedExpenseDateDiffering(db, dayMenu, date)) {
            const int move = ui::msgBox(
                QStringLiteral("Дата утвержденного документа меню на день должна соответствовать дате утвержденного документа расхода. "
                               "Изменить дату у всех связанных документов? \"Да\" - изменить, \"Нет\" - оставить прежней."),
                ui::YesNo | ui::Question);
            // If the day menu is dated the 5th and its expense the 4th, Yes moves the linked
            // documents to the 5th, and No gives the day menu the 4th. The update below then
            // writes whichever date was settled.
            if (move == ui::Yes) MoveLinkedDocumentsTo(db, dayMenu, date);
            else date = *expenseDate;
        }
        db.execute(QStringLiteral("UPDATE day_menu SET ddate = ?1 WHERE id = ?2"), {date, dayMenu});
    } catch (const dao::DaoError& e) {
        showStoreError(e);
    }
    // The chooser cancelled or left empty, or no editor opened: the day menu stays stored as it is.
    bool opened = false;
    shell::RunGuarded([&] { opened = requirement::OpenRequirementOfDayMenu(db, dayMenu, 0); });
    // The opener learns through result() whether the requirement was opened. The return value
    // stays true in either case, because the window is already closed.
    state.Saved = opened;
    return true;
}

// The question of the close box and of Отмена: false keeps the window open. No deletes an
// unconfirmed norm copy (Esc's No keeps it).
bool frmPFSch::queryUnload() {
    if (!state.Changed) return true;
    const int answer = ui::msgBox(QString::fromUtf8(kSaveChangesText), ui::YesNoCancel | ui::Exclamation);
    // OKButton_Click closes the window itself when it succeeds, and closeEvent checks closing_
    // afterwards for this reason.
    if (answer == ui::Yes) return OKButton_Click();  // a failing OK keeps the window open
    if (answer == ui::No) {
        // Cleared so that a further attempt to close does not ask again about changes the user has
        // given up.
        state.Changed = false;
        if (state.DocKind == kNormsKind && state.UnconfirmedCopy) {
            deleteNormCopy(state.DocumentId);
            state.UnconfirmedCopy = false;
        }
        return true;
    }
    return false;
}

void frmPFSch::AskSaveAndClose() {
    if (state.Changed) {
        const int answer = ui::msgBox(QString::fromUtf8(kSaveChangesText), ui::YesNoCancel | ui::Exclamation);
        if (answer == ui::Yes) {
            // The result is not needed: a successful OK has closed the window, and a refused one
            // leaves it open with its changes.
            OKButton_Click();
            return;
        }
        if (answer != ui::No) return;
        state.Changed = false;  // an unconfirmed norm copy stays stored
    }
    closing_ = true;
    unloadSteps();
    QDialog::done(QDialog::Rejected);
}

void frmPFSch::bCancel_Click() { close(); }

// QDialog calls reject for its own way of cancelling. Sending it here makes sure that unsaved
// changes are asked about.
void frmPFSch::reject() { AskSaveAndClose(); }

void frmPFSch::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    // A closing whose storing failed keeps the window, and its changes, open.
    bool mayClose = false;
    // RunGuarded is false when the question or the saving threw, and mayClose is false when the
    // user cancelled or the save was refused. Either one keeps the window open.
    if (!shell::RunGuarded([&] { mayClose = queryUnload(); }) || !mayClose) {
        event->ignore();
        return;
    }
    if (closing_) {  // OK has stored and closed it
        event->accept();
        return;
    }
    closing_ = true;
    // A failure in the closing steps is shown, but the window still closes, since the decision has
    // been made.
    shell::RunGuarded([this] { unloadSteps(); });
    event->accept();
    QDialog::done(QDialog::Rejected);
}

// Hides QDialog::result on purpose: callers get whether the document counts as stored and its key.
// It must be read before the window is deleted.
shell::DocumentResult frmPFSch::result() const { return {.stored = state.Saved, .documentId = headerId(state)}; }

void frmPFSch::unloadSteps() {
    // Several ways of closing lead here, and some then go through closeEvent too. The flag keeps
    // the journal from being opened twice.
    if (unloaded_) return;
    unloaded_ = true;
    if (state.DocKind == kExpenseKind && shell::runState().MenuReqChanged) {
        shell::ShowListWindow(shell::ListCodeMenuReqJournal, false);
    }
}

// --- activation ---

bool frmPFSch::event(QEvent* event) {
    // Activation also comes while the window is being built and when a message box closes during
    // the shutdown. Both are left out, because Form_Activate reads lines and sets focus.
    if (event->type() == QEvent::WindowActivate && loaded_ && !closing_) shell::RunGuarded([this] { Form_Activate(); });
    return QDialog::event(event);
}

void frmPFSch::Form_Activate() {
    if (shell::frmMain* main = shell::frmMain::instance()) {
        main->menuItem(QStringLiteral("mnuDeySpr"))->setVisible(true);
        main->menuItem(QStringLiteral("mnuPoisk"))->setEnabled(true);
        main->menuItem(QStringLiteral("mnuPoiskd"))->setEnabled(true);
    }
    if (state.DocKind == kDayMenuKind && !Vopros_Bill) {
        bool ok = false;
        const QString vopr = settings::GetSetting(QStringLiteral("User"), QStringLiteral("vopr"));
        const double n = vopr.trimmed().toDouble(&ok);
        // A setting that is not a number, such as one never written, counts as wishing to see the
        // hint. "1" shows it and "0" keeps it away.
        if (!ok || n == 1) {
            // Set before the message box, because closing that box activates this window again and
            // would ask a second time.
            Vopros_Bill = true;
            const bool again = ui::msgBox(QString::fromUtf8(kDayMenuHintText), ui::YesNo | ui::Question) == ui::Yes;
            settings::SaveSetting(QStringLiteral("User"), QStringLiteral("vopr"), again ? QStringLiteral("1") : QStringLiteral("0"));
        }
    }
    QWidget* focus = Спр;
    if (state.DocKind == kNormsKind) {
        const HeaderValue& group = state.Fields[kNormsGroupField];
        focus = group.index >= 0 ? (state.Fields[kNormsNormField].text.isEmpty() ? FieldControl(kNormsNormField)
                                                                                 : FieldControl(kNormsProductField))
                                 : FieldControl(kNormsGroupField);
    } else if (headerId(state) == 0) {
        focus = FieldControl(kDateField);
    }
    if (focus && focus->isEnabled()) focus->setFocus();
    if (state.Saved) {
        // Other windows may have changed the data in the meantime, so the lines are read again and
        // the line last worked on is selected anew.
        ref();
        selectLineOf(lastLineId_);
    } else {
        Спр->setFocus();
    }
}

// --- keys ---

void frmPFSch::keyPressEvent(QKeyEvent* event) {
    // Enter and Esc are the window's own (the event filter); the dialog adds no default button or
    // closing of its own.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: event->accept(); return;
    default: QDialog::keyPressEvent(event);
    }
}

// Keys and focus changes come straight from the event loop: a failing command is shown there.
bool frmPFSch::eventFilter(QObject* watched, QEvent* event) {
    bool handled = false;
    // A command that failed has been reported, and the key is then swallowed so that the control
    // does not act on it as well.
    if (!shell::RunGuarded([&] { handled = filterEvent(watched, event); })) return true;
    return handled || QDialog::eventFilter(watched, event);
}

bool frmPFSch::filterEvent(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == Спр && plainKey(key)) {
            // The delete button's visibility tells whether the lines may be changed by hand. Where
            // a key below tests it and it is hidden, the key is consumed and nothing happens.
            const bool editable = commandShown(QStringLiteral("keyDel"));
            switch (key->key()) {
            case Qt::Key_Insert: AddLine(); return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (editable) EditLine();
                return true;
            case Qt::Key_F9:
                if (editable) CopyLine();
                return true;
            case Qt::Key_Delete:
                if (editable) DeleteSelectedLines();
                return true;
            default: break;
            }
        }
        // Comes after the list's own keys, which have returned by now, so Enter on the list does
        // not count as moving on.
        if (windowKey(watched, key)) return true;
        // Backspace and Delete change a text box without a change notice of their own when the
        // text already differs from the loaded one; check again after the box has acted.
        if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) {
            for (size_t i = 0; i < fieldControls.size(); ++i)
                if (watched == fieldControls[i] && (state.FieldKinds[int(i)] == TextField || state.FieldKinds[int(i)] == PlanDaysField))
                    QTimer::singleShot(0, this, shell::Guarded([this, i] { textChangeCheck(int(i)); }));
            if (watched == Text4) QTimer::singleShot(0, this, shell::Guarded([this] { textChangeCheck(-1); }));
        }
    } else if (event->type() == QEvent::FocusIn) {
        // Selecting at once would be undone by the box's own handling of the focus or mouse event,
        // so it waits for the next turn of the event loop. The box is the timer's context, so
        // nothing runs if it has been destroyed by then.
        if (auto* line = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, line, [line] { line->selectAll(); });
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(watched)) QTimer::singleShot(0, memo, [memo] { memo->selectAll(); });
    } else if (event->type() == QEvent::FocusOut) {
        for (size_t i = 0; i < fieldControls.size(); ++i) {
            if (watched != fieldControls[i]) continue;
            // Opening the drop-down list also takes the focus away, with the popup reason. That is
            // not leaving the field, and the choice is still in progress.
            if (qobject_cast<QComboBox*>(watched) && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                runHeaderEvent(int(HeaderEvent::ListLeft), int(i));
            if (qobject_cast<QDateEdit*>(watched)) runHeaderEvent(int(HeaderEvent::DateLeft), int(i));
        }
    }
    return false;
}

// Enter moves on, Ctrl+Enter confirms, Esc closes; never in the comment box. True when the key
// was the window's alone (the control gets every other key as well).
bool frmPFSch::windowKey(QObject* watched, QKeyEvent* key) {
    // The comment box keeps Enter for new lines, and Esc and Ctrl+Enter do nothing for the window
    // from there.
    if (watched == Text4) return false;
    QObject* owner = watched;
    // Keys of an editable combo box arrive from its inner edit box. Its parent is the control
    // listed in fieldControls.
    if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && qobject_cast<QComboBox*>(edit->parent())) owner = edit->parent();
    const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    int field = -1;
    for (size_t i = 0; i < fieldControls.size(); ++i)
        if (owner == fieldControls[i]) field = int(i);
    if (enter && mods == Qt::NoModifier) {
        // The plan-day box has several lines and keeps Enter for itself. Buttons and the list have
        // field -1 and also get the key.
        if (field >= 0 && state.FieldKinds[field] != PlanDaysField) {
            FocusNextField(field);
            return true;
        }
        return false;
    }
    if (enter && mods == Qt::ControlModifier) {
        if (field >= 0 && state.FieldKinds[field] == ListField) {
            // Ctrl+Enter does not move the focus, so the typed text is matched and the leaving
            // event is run by hand before the document is saved.
            shell::ComboSelectText(qobject_cast<QComboBox*>(fieldControls[size_t(field)]), 0);
            runHeaderEvent(int(HeaderEvent::ListLeft), field);
        }
        OKButton_Click();
        return true;
    }
    if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        // With the drop-down list open, Esc closes that list. The next Esc is the one that asks
        // about closing the window.
        if (auto* box = qobject_cast<QComboBox*>(owner); box && box->view() && box->view()->isVisible()) return false;
        AskSaveAndClose();
        return true;
    }
    return false;
}

// --- line commands ---

// A document never stored (or a copy not yet stored) is stored before its lines are worked on.
bool frmPFSch::saveFirst() {
    // A copy in copy mode counts as not stored even though it has a key, since that key is the
    // source's. HeaderSaved ends the question once the header has been written.
    const bool due = (headerId(state) == 0 || state.CopyRecordMode) && !state.HeaderSaved;
    if (!due) return true;
    const QString what = state.DocKind == kNormsKind ? QStringLiteral("норму") : QStringLiteral("документ");
    if (ui::msgBox(QStringLiteral("Для продолжения необходимо сохранить %1. Сохранить?").arg(what), ui::OkCancel | ui::Question) != ui::Ok)
        return false;
    collectFields();
    // The user has just agreed to store the document, so it is saved even if no field was touched.
    state.Changed = true;
    try {
        const bool stored = SaveDocumentHeader(*database::Db, state);
        // The key exists now, so "Новое" gives way to the document's title, or to the number and
        // date of a day menu.
        if (stored) setWindowTitle(state.Caption = captionOf(state));
        return stored;
    } catch (const dao::DaoError& e) {
        ui::msgBox(e.description(), ui::OkOnly | ui::Critical);
        return false;
    }
}

bool frmPFSch::commandShown(const QString& key) const {
    // An unknown key has no action and counts as not shown.
    const QAction* a = Toolbar1->findChild<QAction*>(key);
    return a && a->isVisible();
}

void frmPFSch::Toolbar1_ButtonClick(const QString& key) {
    // The header is stored before any command, printing and the cost toggle included, because they
    // work on the document's key.
    if (!commandShown(key) || !saveFirst()) return;
    for (const Command& c : kCommands)
        if (key == QLatin1String(c.key)) return (this->*c.run)();
    if (key == QLatin1String("keyUp") || key == QLatin1String("keyDown")) return MoveDayMenuLine(key == QLatin1String("keyDown"));
    if (key == QLatin1String("keyUpdateSumma")) {
        // Costs at the day menu's own date instead of today.
        state.CostAtDocumentDate = Toolbar1->findChild<QAction*>(key)->isChecked();
        return ref();
    }
    if (key == QLatin1String("keyPrint") && state.DocKind == kDayMenuKind)
        printDayMenuAsked(*database::Db, headerId(state), lines);
}

// Prints the document as its header fields show it; norms are not printed.
void frmPFSch::bPrint_Click() {
    if (!database::Db || state.DocKind == kNormsKind) return;
    collectFields();
    printDocument(*database::Db, state.DocKind, headerId(state), state, lines);
}

void frmPFSch::AddLine() {
    if (!saveFirst()) return;
    openLineEditor(0, false, 0);
}

void frmPFSch::EditLine() {
    if (Спр->topLevelItemCount() == 0 || !Спр->currentItem()) return;
    const QTreeWidgetItem* row = Спр->currentItem();
    // The list ends with two key columns: the line's own key last and its owner's before it. Norms
    // are edited by the line key alone.
    const int last = Спр->columnCount() - 1;
    const long long line = wholeNumber(row->text(last));
    long long owner = 0;
    if (state.DocKind != kNormsKind) {
        owner = wholeNumber(row->text(last - 1));
        // Rows without a text in columns 1 and 3, or without a line key, are not lines that can be
        // opened.
        if (row->text(1).isEmpty() || row->text(3).isEmpty() || line < 1) return;
    }
    openLineEditor(line, false, owner);
}

void frmPFSch::CopyLine() {
    if (Спр->topLevelItemCount() == 0 || !Спр->currentItem()) return;
    const QTreeWidgetItem* row = Спр->currentItem();
    const int last = Спр->columnCount() - 1;
    const long long line = wholeNumber(row->text(last));
    // The same editor opens with the copy flag and the source line's key; a row without a key
    // opens nothing.
    if (line > 0) openLineEditor(line, true, wholeNumber(row->text(last - 1)));
}

// The line editor gets the document, its date and the selected line's texts, as each kind needs;
// ownerId is the selected line's parent (a day-menu line's type of eaters).
void frmPFSch::openLineEditor(long long lineId, bool copy, long long ownerId) {
    // The date passed on below comes from state, so the fields are collected first and the line
    // editor gets the date now on screen. It also keeps unsaved header input from being lost.
    collectFields();
    // Valid up to the ref below, which deletes the items. It is null when no row is current, and
    // the fields taken from it are then left at their defaults.
    const QTreeWidgetItem* row = Спр->currentItem();
    const int last = Спр->columnCount() - 1;
    // The shared record editor is closed before a new one opens. The service may not be installed,
    // so it is tested first.
    if (listwindow::Services().closeSharedRecordEditor) listwindow::Services().closeSharedRecordEditor();
    recordeditor::EditorRequest request{.listCode = LineEditorCode(state.DocKind),
                                        .recordId = lineId,
                                        .copy = copy,
                                        .NewRowOwnerId = ownerId,
                                        .CurrentDocumentId = state.DocumentId,
                                        .CurrentDayMenuId = state.DayMenuId};
    const QDate date = state.DocKind != kNormsKind && state.Fields.size() > kDateField ? state.Fields[kDateField].date : QDate();
    if (state.DocKind == kExpenseKind) request.ReportDate = date;
    if (state.DocKind == kWriteOffKind) request.LineEditorDate = date;
    // For a day menu this is the type of eaters, which handOverDayMenuLine reads next, so the
    // order of these two lines matters. Other kinds take the column before that.
    if (row) request.LineDocId = wholeNumber(row->text(state.DocKind == kDayMenuKind ? last - 1 : last - 2));
    if (state.DocKind == kDayMenuKind) handOverDayMenuLine(request);
    if (row && state.DocKind != kNormsKind) request.LineColumn3Text = row->text(3);
    const recordeditor::EditorResult result = recordeditor::OpenRecordEditor(request, this);
    // Kept as a member because Form_Activate selects this line again when the window becomes
    // active.
    lastLineId_ = result.recordId;
    state.CopyRecordMode = false;
    if (state.DocKind == kNormsKind) afterNormsLineEditor();
    // The lines are read again even after a cancelled edit; the difference lies in what is
    // selected afterwards.
    ref();
    if (!result.saved) {
        Спр->setFocus();
        return;
    }
    selectLineOf(lastLineId_);
}

// The norm of the group is the sum of its per-meal norms, which the line editor just changed.
void frmPFSch::afterNormsLineEditor() {
    if (!database::Db || state.DocumentId == 0) return;
    try {
        const double sum = NormsPointSum(*database::Db, state.DocumentId);
        // Rounded to two decimals with halves to even, so 0.125 gives 0.12. Meals of 10.5 and
        // 20.25 give 30.75. setNormField marks the document when the sum differs from the loaded
        // norm.
        setNormField(calc::numberText(dao::roundHalfEven(sum, 2)));
    } catch (const dao::DaoError&) {
    }
}

// --- deleting lines ---

void frmPFSch::DeleteSelectedLines() {
    std::vector<long long> ids;
    // The keys are copied out before the question and the deletion, as the items do not survive
    // the redraw.
    for (QTreeWidgetItem* item : Спр->selectedItems()) ids.push_back(item->data(0, Qt::UserRole).toLongLong());
    if (ids.empty()) return;
    const QString question = ids.size() == 1 ? QStringLiteral("Удалить выделенную строку?") : QStringLiteral("Удалить выделенные строки?");
    if (ui::msgBox(question, ui::YesNo | ui::Question | ui::DefaultButton2) != ui::Yes) {
        Спр->setFocus();
        return;
    }
    deleteLines(ids);
    // The norm of the group follows the per-meal norms that remain.
    if (state.DocKind == kNormsKind && database::Db) {
        try {
            setNormField(calc::numberText(NormsPointSum(*database::Db, state.DocumentId)));
        } catch (const dao::DaoError&) {
        }
    }
}

void frmPFSch::DeleteAllLines() {
    std::vector<long long> ids;
    // Takes the keys from the model, so the user's selection plays no part.
    for (const LineRow& row : lines.rows) ids.push_back(row.id);
    if (ids.empty()) return;
    if (ui::msgBox(QStringLiteral("Удалить все строки?"), ui::YesNo | ui::Question | ui::DefaultButton2) != ui::Yes) return;
    deleteLines(ids);
}

void frmPFSch::deleteLines(const std::vector<long long>& ids) {
    const LineTable* t = lineTableOf(state.DocKind);
    if (!t || !database::Db) return;
    QStringList marks;
    QVariantList params;
    for (long long id : ids) {
        params << id;
        // Numbered after the value is appended, so SQL numbering starts at 1: three keys give
        // ?1,?2,?3. The statements below can then share one text and one parameter list.
        marks << QStringLiteral("?%1").arg(params.size());
    }
    const QString in = marks.join(QLatin1Char(','));
    dao::Database& db = *database::Db;
    try {
        if (state.DocKind == kReceiptKind) {
            // A batch that expense or write-off lines use would leave them pointing at nothing.
            const QVariant used = db.scalar(
                QStringLiteral("SELECT p.pname FROM storage AS s JOIN products AS p ON p.id = s.id_product WHERE s.id IN (%1) AND "
                               "(EXISTS (SELECT 1 FROM expense AS e WHERE e.id_storage = s.id) OR "
                               "EXISTS (SELECT 1 FROM spisanie_point AS sp WHERE sp.id_storage = s.id)) LIMIT 1")
                    .arg(in),
                params);
            // A single used batch stops the whole deletion, and its product is named. The check
            // comes before the transaction, so nothing has been deleted at this point.
            if (!used.isNull()) {
                ui::msgBox(QStringLiteral("Партию продукта \"%1\" удалить нельзя: она использована в расходе или списании.").arg(used.toString()),
                           ui::OkOnly | ui::Exclamation);
                return;
            }
        }
        dao::Transaction tx(db);
        // A day-menu line owns its numbers of eaters. They go first, while the line still exists,
        // and in the same transaction.
        if (state.DocKind == kDayMenuKind)
            db.execute(QStringLiteral("DELETE FROM quantity_eating WHERE id_day_menu_point IN (%1)").arg(in), params);
        db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)").arg(QString::fromUtf8(t->table), QString::fromUtf8(t->key), in), params);
        tx.commit();
    } catch (const dao::DaoError& e) {
        ui::msgBox(QStringLiteral("Произошла непредвиденная ошибка: ") + e.description(), ui::OkOnly | ui::Critical);
        return;
    }
    // Read before ref clears the list. If the last of five rows (index 4) was deleted, four remain
    // and qBound gives 3, the new last row; with no current row, -1 becomes 0.
    const int before = Спр->indexOfTopLevelItem(Спр->currentItem());
    ref();
    ui::setStatusText(QStringLiteral("Удалено строк: %1").arg(ids.size()));
    Спр->setFocus();
    const int count = Спр->topLevelItemCount();
    if (count > 0) selectRow(qBound(0, before, count - 1));
}

// --- moving day-menu lines ---

void frmPFSch::MoveDayMenuLine(bool down) {
    if (state.DocKind != kDayMenuKind || !database::Db) return;
    // The command acts on the list's current row, so it does nothing while the user is working in
    // another control.
    if (!Спр->hasFocus()) return;
    QTreeWidgetItem* current = Спр->currentItem();
    // A row can be current without being selected, and moving it would surprise the user.
    if (!current || !current->isSelected()) {
        ui::msgBox(QStringLiteral("Не выделена строка. Сначала выделите строку, которую нужно переместить."), ui::OkOnly | ui::Exclamation);
        return;
    }
    std::optional<int> target;
    try {
        // Qualified because this method hides the free function of the same name. The function
        // gives the row's new position, or nothing when the line was not moved.
        target = documents::MoveDayMenuLine(*database::Db, lines, Спр->indexOfTopLevelItem(current),
                                            down ? MoveDirection::Down : MoveDirection::Up);
    } catch (const dao::DaoError& e) {
        ui::msgBox(QStringLiteral("Произошла непредвиденная ошибка: ") + e.description(), ui::OkOnly | ui::Critical);
        return;
    }
    if (!target) return;
    ref();
    // Selects by position after the redraw, so pressing the button again moves the same line
    // further.
    selectRow(*target);
}

// --- opening ---

shell::DocumentResult OpenDocumentEditorWindow(const shell::DocumentRequest& request) {
    // A database that cannot be read while the window loads is reported, and no window opens.
    frmPFSch* editor = nullptr;
    // If the constructor throws, editor stays null and an empty result is returned. The main
    // window is the parent.
    if (!shell::RunGuarded([&] { editor = new frmPFSch(request, shell::frmMain::instance()); })) return {};
    openEditor() = editor;
    // A request for a hidden editor needs just the effects of loading, such as a stored copy or
    // total. The result is copied before the window is deleted.
    if (!editor->loaded() || request.hidden) {
        const shell::DocumentResult result = editor->result();
        delete editor;
        return result;
    }
    if (editor->hiddenByLoad()) {
        // An expense made from a menu stays open beside its opener.
        editor->setAttribute(Qt::WA_DeleteOnClose);
        editor->setModal(false);
        editor->show();
        // The caller does not wait for this window: the expense was stored during loading, so its
        // key is known already. The window deletes itself when it is closed.
        return editor->result();
    }
    ui::execDialog(*editor);
    // Takes the window through closeEvent if it is still open; after an ordinary closing, closing_
    // makes this pass without a question.
    editor->close();
    const shell::DocumentResult result = editor->result();
    delete editor;
    return result;
}

void CloseOpenDocumentEditor() {
    // Goes through closeEvent, so a changed document still asks, and the user can keep it open.
    if (openEditor()) openEditor()->close();
}

void RegisterDocumentEditor() {
    // Has to run before documents are opened through the shell, which knows this editor only by
    // the function registered here.
    shell::SetDocumentEditorOpener(&OpenDocumentEditorWindow);
    listwindow::Services().closeSharedDocumentEditor = &CloseOpenDocumentEditor;
}

}  // namespace documents
