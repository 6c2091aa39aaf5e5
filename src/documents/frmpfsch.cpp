#include "documents/frmpfsch.h"

#include "database/access.h"
#include "documents/headerevents.h"
#include "documents/headersave.h"
#include "documents/open.h"
#include "documents/totals.h"
#include "listwindow/recordcommands.h"
#include "listwindow/services.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "recordeditor/handover.h"
#include "recordeditor/openeditor.h"
#include "recordeditor/save.h"
#include "shell/documenteditor.h"
#include "shell/listcodes.h"
#include "shell/mainwindow.h"
#include "shell/state.h"
#include "shell/windows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace documents {

namespace {

// The lines table of each kind and its key.
struct LineTable {
    int kind;
    const char* table;
    const char* key;
};
constexpr LineTable kLineTables[] = {
    {kNormsKind, "NORMS_POINT", "IDNP"},   {kDayMenuKind, "day_menu_point", "id"}, {kExpenseKind, "expense", "id"},
    {kReceiptKind, "storage", "id"},       {kWriteOffKind, "spisanie_point", "id"}, {kOrderKind, "order_point", "id"},
};

const LineTable* lineTableOf(int kind) {
    for (const LineTable& t : kLineTables)
        if (t.kind == kind) return &t;
    return nullptr;
}

// The tool bar's buttons: key, tool tip.
struct ToolButton {
    const char* key;
    const char* tip;
};
constexpr ToolButton kToolButtons[] = {
    {"keyAdd", "Новая строка (Insert)"},
    {"keyEdit", "Изменить (открыть) (Enter)"},
    {"keyCopy", "Копировать строку (F9)"},
    {"keyDel", "Удалить строку (Delete)"},
    {"keyAllDay", "Удалить все строки"},
};

QString whole(const QString& text) {
    bool ok = false;
    const double v = dao::parseNumber(text, &ok);
    return ok ? QString::number(qint64(dao::roundHalfEven(v))) : QString();
}

long long wholeNumber(const QString& text) { return whole(text).toLongLong(); }

// A stored unconfirmed norm copy is removed with its split by meals.
void deleteNormCopy(long long normId) {
    if (!database::Db || normId == 0) return;
    try {
        dao::Transaction tx(*database::Db);
        database::Db->execute(QStringLiteral("DELETE FROM norms_point WHERE id_norms = ?1"), {normId});
        database::Db->execute(QStringLiteral("DELETE FROM norms WHERE id = ?1"), {normId});
        tx.commit();
    } catch (const dao::DaoError& e) {
        ui::msgBox(e.description(), ui::OkOnly | ui::Critical);
    }
    recordeditor::UnconfirmedCopy = false;
}

bool documentRowExists(const DocumentState& state) {
    const KindInfo& k = kindOf(state);
    try {
        return !database::Db->scalar(QStringLiteral("SELECT id FROM %1 WHERE id = ?1").arg(QString::fromUtf8(k.headTable)),
                                     {headerId(state)})
                    .isNull();
    } catch (const dao::DaoError&) {
        return false;
    }
}

// An expense that a menu-requirement points to gets its lines from the posting: no line is added,
// copied or deleted by hand.
bool expenseOfRequirement(const DocumentState& state) {
    if (state.DocKind != kExpenseKind || state.DocumentId == 0) return false;
    try {
        return !database::Db->scalar(QStringLiteral("SELECT IDM FROM menutr WHERE id_ex = ?1 LIMIT 1"), {state.DocumentId}).isNull();
    } catch (const dao::DaoError&) {
        return false;
    }
}

// The menu type whose eater types a day-menu line offers: that of the selected line's eater type,
// or the day menu's own when no line is selected.
long long dayMenuLineMenuType(long long eaterType) {
    const QString sql = eaterType != 0 ? QStringLiteral("SELECT id_type_menu FROM type_eating WHERE id = ?1")
                                       : QStringLiteral("SELECT id_type_menu FROM day_menu WHERE id = ?1");
    try {
        return database::Db->scalar(sql, {eaterType != 0 ? eaterType : recordeditor::CurrentDayMenuId}).toLongLong();
    } catch (const dao::DaoError&) {
        return 0;
    }
}

void handOverDayMenuLine(long long eaterType) {
    try {
        recordeditor::DayMenuPlanDays =
            database::Db->scalar(QStringLiteral("SELECT idd_tm FROM day_menu WHERE id = ?1"), {recordeditor::CurrentDayMenuId}).toString();
        const long long menuType = dayMenuLineMenuType(eaterType);
        shell::EaterListMenuTypeId = menuType;
        recordeditor::DayMenuTypeStatus =
            database::Db->scalar(QStringLiteral("SELECT status FROM type_menu WHERE id = ?1"), {menuType}).toInt();
    } catch (const dao::DaoError&) {
    }
}

QPointer<frmPFSch>& openEditor() {
    static QPointer<frmPFSch> editor;
    return editor;
}

}  // namespace

int LineEditorCode(int kind) { return kind == kNormsKind ? shell::ListCodeNormsPoint : kind; }

frmPFSch::frmPFSch(int kind, long long documentId, bool copy, QWidget* parent)
    : QDialog(parent), shell::ChildWindow(shell::WindowKind::DocumentEditor, kind) {
    shell::CopyRecordMode = copy;
    shell::DialogResult = false;
    if (!database::Db || !findKind(kind)) return;
    state = OpenDocument(*database::Db, kind, documentId);
    if (documentId > 0 && !documentRowExists(state)) {
        ui::msgBox(QStringLiteral("Не найдена %1 запись. Обновите окно (F5), выделите другую строку.")
                       .arg(copy ? QStringLiteral("копируемая") : QStringLiteral("редактируемая")),
                   ui::OkOnly | ui::Exclamation);
        return;
    }
    if (copy) AssignDocumentNumber(state);
    buildControls();
    drawFields();
    ref();
    setWindowTitle(state.Caption + (state.Changed ? QStringLiteral(" *") : QString()));
    loaded_ = true;
}

frmPFSch::~frmPFSch() = default;

void frmPFSch::buildControls() {
    auto* layout = new QVBoxLayout(this);
    Toolbar1 = new QToolBar(this);
    for (const ToolButton& b : kToolButtons) {
        QAction* a = Toolbar1->addAction(QString::fromUtf8(b.tip));
        a->setObjectName(QString::fromUtf8(b.key));
        a->setToolTip(QString::fromUtf8(b.tip));
        const QString key = QString::fromUtf8(b.key);
        connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    }
    layout->addWidget(Toolbar1);
    if (expenseOfRequirement(state))
        for (const char* key : {"keyAdd", "keyCopy", "keyDel", "keyAllDay"})
            if (QAction* a = Toolbar1->findChild<QAction*>(QString::fromUtf8(key))) a->setVisible(false);
    auto* form = new QFormLayout;
    for (int i = 0; i < state.FieldCaptions.size(); ++i) {
        QWidget* control = nullptr;
        switch (state.FieldKinds[i]) {
        case ListField: {
            auto* box = new QComboBox(this);
            box->setEditable(true);
            connect(box, &QComboBox::activated, this, [this] { markChanged(); });
            control = box;
            break;
        }
        case CheckField: {
            auto* box = new QCheckBox(this);
            connect(box, &QCheckBox::clicked, this, [this] { markChanged(); });
            control = box;
            break;
        }
        case DateField: {
            auto* date = new QDateEdit(this);
            date->setCalendarPopup(true);
            date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
            connect(date, &QDateEdit::dateChanged, this, [this] { markChanged(); });
            control = date;
            break;
        }
        default: {
            auto* text = new QLineEdit(this);
            text->setReadOnly(state.FieldKinds[i] == PlanDaysField || state.FieldLocked.value(i) != 0);
            connect(text, &QLineEdit::textEdited, this, [this, i](const QString& t) {
                if (t != state.Fields[size_t(i)].tag) markChanged();
            });
            control = text;
            break;
        }
        }
        fieldControls.push_back(control);
        form->addRow(state.FieldCaptions[i], control);
    }
    layout->addLayout(form);
    Спр = new QTreeWidget(this);
    Спр->setRootIsDecorated(false);
    Спр->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(Спр, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!saveFirst()) return;
        if (Спр->topLevelItemCount() > 0) EditLine();
        else AddLine();
    });
    layout->addWidget(Спр, 1);
    Summa = new QLabel(this);
    layout->addWidget(Summa);
    Text2 = new QPlainTextEdit(this);
    Text2->setMaximumHeight(60);
    connect(Text2, &QPlainTextEdit::textChanged, this, [this] {
        if (!state.Loading) markChanged();
    });
    layout->addWidget(new QLabel(QStringLiteral("Комментарий:"), this));
    layout->addWidget(Text2);
    auto* buttons = new QHBoxLayout;
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    bCancel = new QPushButton(QStringLiteral("Отмена"), this);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(bCancel);
    layout->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(bCancel, &QPushButton::clicked, this, [this] { bCancel_Click(); });
}

// Draws the state into the controls with their signals blocked, so loading marks nothing.
void frmPFSch::drawFields() {
    state.Loading = true;
    for (size_t i = 0; i < fieldControls.size(); ++i) {
        const HeaderValue& v = state.Fields[i];
        QWidget* c = fieldControls[i];
        const QSignalBlocker block(c);
        if (auto* box = qobject_cast<QComboBox*>(c)) {
            box->clear();
            for (const shell::ComboItem& item : v.items) box->addItem(item.text, item.data);
            box->setCurrentIndex(v.index);
            if (v.index < 0) box->setEditText(v.text);
        } else if (auto* check = qobject_cast<QCheckBox*>(c)) {
            check->setChecked(v.checked);
        } else if (auto* date = qobject_cast<QDateEdit*>(c)) {
            if (v.date.isValid()) date->setDate(v.date);
        } else if (auto* text = qobject_cast<QLineEdit*>(c)) {
            text->setText(v.text);
        }
    }
    {
        const QSignalBlocker block(Text2);
        Text2->setPlainText(state.Comment);
    }
    state.Loading = false;
}

void frmPFSch::collectFields() {
    for (size_t i = 0; i < fieldControls.size(); ++i) {
        HeaderValue& v = state.Fields[i];
        QWidget* c = fieldControls[i];
        if (auto* box = qobject_cast<QComboBox*>(c)) {
            const int exact = box->findText(box->currentText(), Qt::MatchFixedString);
            selectEntry(v, box->currentIndex() >= 0 && box->itemText(box->currentIndex()) == box->currentText() ? box->currentIndex() : exact);
            if (v.index < 0) v.text = box->currentText();
        } else if (auto* check = qobject_cast<QCheckBox*>(c)) {
            v.checked = check->isChecked();
        } else if (auto* date = qobject_cast<QDateEdit*>(c)) {
            v.date = date->date();
        } else if (auto* text = qobject_cast<QLineEdit*>(c)) {
            v.text = text->text();
        }
    }
    state.Comment = Text2->toPlainText();
}

void frmPFSch::markChanged() {
    if (state.Loading) return;
    MarkChanged(state);
    setWindowTitle(state.Caption);
}

void frmPFSch::ref() {
    if (!database::Db) return;
    try {
        lines = Refresh(*database::Db, state);
    } catch (const dao::DaoError& e) {
        ui::msgBox(e.description(), ui::OkOnly | ui::Critical);
        return;
    }
    drawLines();
}

void frmPFSch::drawLines() {
    Спр->clear();
    Спр->setColumnCount(int(state.ColumnCaptions.size()));
    Спр->setHeaderLabels(state.ColumnCaptions);
    for (const LineRow& row : lines.rows) {
        auto* item = new QTreeWidgetItem(Спр);
        for (int c = 0; c < row.cells.size(); ++c) item->setText(c, row.cells[c]);
        item->setData(0, Qt::UserRole, row.id);
    }
    Summa->setText(state.Summa);
}

// --- closing ---

bool frmPFSch::OKButton_Click() {
    collectFields();
    if (!database::Db) return false;
    bool stored = false;
    try {
        stored = SaveDocumentHeader(*database::Db, state);
    } catch (const dao::DaoError& e) {
        ui::msgBox(e.description(), ui::OkOnly | ui::Critical);
        return false;
    }
    if (!stored) return false;
    shell::DialogResult = true;
    recordeditor::UnconfirmedCopy = false;
    state.Changed = false;
    closing_ = true;
    unloadSteps();
    QDialog::done(QDialog::Accepted);
    return true;
}

// The question of the close box and of Отмена: false keeps the window open. No deletes an
// unconfirmed norm copy (Esc's No keeps it).
bool frmPFSch::queryUnload() {
    if (!state.Changed) return true;
    const int answer = ui::msgBox(QString::fromUtf8(kSaveChangesText), ui::YesNoCancel | ui::Exclamation);
    if (answer == ui::Yes) return OKButton_Click();  // a failing OK keeps the window open
    if (answer == ui::No) {
        state.Changed = false;
        if (state.DocKind == kNormsKind && recordeditor::UnconfirmedCopy) deleteNormCopy(state.DocumentId);
        return true;
    }
    return false;
}

void frmPFSch::AskSaveAndClose() {
    if (state.Changed) {
        const int answer = ui::msgBox(QString::fromUtf8(kSaveChangesText), ui::YesNoCancel | ui::Exclamation);
        if (answer == ui::Yes) {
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

void frmPFSch::reject() { AskSaveAndClose(); }

void frmPFSch::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    if (!queryUnload()) {
        event->ignore();
        return;
    }
    if (closing_) {  // OK has stored and closed it
        event->accept();
        return;
    }
    closing_ = true;
    unloadSteps();
    event->accept();
    QDialog::done(QDialog::Rejected);
}

void frmPFSch::unloadSteps() {
    if (unloaded_) return;
    unloaded_ = true;
    shell::CurrentRecordId = headerId(state);
    if (state.DocKind == kExpenseKind && shell::MenuReqChanged) {
        shell::CurrentListCode = shell::ListCodeMenuReqJournal;
        shell::ShowListWindow(false);
    }
}

void frmPFSch::keyPressEvent(QKeyEvent* event) {
    const bool plain = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    if (plain && Спр->hasFocus()) {
        switch (event->key()) {
        case Qt::Key_Insert: Toolbar1_ButtonClick(QStringLiteral("keyAdd")); return;
        case Qt::Key_Return:
        case Qt::Key_Enter: Toolbar1_ButtonClick(QStringLiteral("keyEdit")); return;
        case Qt::Key_F9: Toolbar1_ButtonClick(QStringLiteral("keyCopy")); return;
        case Qt::Key_Delete: Toolbar1_ButtonClick(QStringLiteral("keyDel")); return;
        default: break;
        }
    }
    QDialog::keyPressEvent(event);
}

// --- line commands ---

// A document never stored (or a copy not yet stored) is stored before its lines are worked on.
bool frmPFSch::saveFirst() {
    const bool due = (headerId(state) == 0 || shell::CopyRecordMode) && !state.HeaderSaved;
    if (!due) return true;
    const QString what = state.DocKind == kNormsKind ? QStringLiteral("норму") : QStringLiteral("документ");
    if (ui::msgBox(QStringLiteral("Для продолжения необходимо сохранить %1. Сохранить?").arg(what), ui::OkCancel | ui::Question) != ui::Ok)
        return false;
    collectFields();
    state.Changed = true;
    try {
        return SaveDocumentHeader(*database::Db, state);
    } catch (const dao::DaoError& e) {
        ui::msgBox(e.description(), ui::OkOnly | ui::Critical);
        return false;
    }
}

bool frmPFSch::commandShown(const QString& key) const {
    const QAction* a = Toolbar1->findChild<QAction*>(key);
    return a && a->isVisible();
}

void frmPFSch::Toolbar1_ButtonClick(const QString& key) {
    if (!commandShown(key) || !saveFirst()) return;
    if (key == QLatin1String("keyAdd")) AddLine();
    else if (key == QLatin1String("keyEdit")) EditLine();
    else if (key == QLatin1String("keyCopy")) CopyLine();
    else if (key == QLatin1String("keyDel")) DeleteSelectedLines();
    else if (key == QLatin1String("keyAllDay")) DeleteAllLines();
}

void frmPFSch::AddLine() {
    if (!saveFirst()) return;
    shell::CurrentRecordId = 0;
    recordeditor::NewRowOwnerId = 0;
    openLineEditor(false);
}

void frmPFSch::EditLine() {
    if (Спр->topLevelItemCount() == 0 || !Спр->currentItem()) return;
    const QTreeWidgetItem* row = Спр->currentItem();
    const int last = Спр->columnCount() - 1;
    shell::CurrentRecordId = wholeNumber(row->text(last));
    if (state.DocKind != kNormsKind) {
        recordeditor::NewRowOwnerId = wholeNumber(row->text(last - 1));
        if (row->text(1).isEmpty() || row->text(3).isEmpty() || shell::CurrentRecordId < 1) return;
    }
    openLineEditor(false);
}

void frmPFSch::CopyLine() {
    if (Спр->topLevelItemCount() == 0 || !Спр->currentItem()) return;
    const QTreeWidgetItem* row = Спр->currentItem();
    const int last = Спр->columnCount() - 1;
    shell::CurrentRecordId = wholeNumber(row->text(last));
    recordeditor::NewRowOwnerId = wholeNumber(row->text(last - 1));
    if (shell::CurrentRecordId > 0) openLineEditor(true);
}

// The line editor gets the document, its date and the selected line's texts, as each kind needs.
void frmPFSch::openLineEditor(bool copy) {
    const QTreeWidgetItem* row = Спр->currentItem();
    const int last = Спр->columnCount() - 1;
    if (listwindow::Services().closeSharedRecordEditor) listwindow::Services().closeSharedRecordEditor();
    recordeditor::CurrentDocumentId = state.DocumentId;
    const int dateField = FieldIndexByCaption(state, QStringLiteral("Дата"));
    const QDate date = dateField >= 0 && size_t(dateField) < state.Fields.size() ? state.Fields[size_t(dateField)].date : QDate();
    if (state.DocKind == kExpenseKind) recordeditor::ReportDate = date;
    if (state.DocKind == kWriteOffKind) recordeditor::LineEditorDate = date;
    recordeditor::LineDocId = 0;
    if (row) recordeditor::LineDocId = wholeNumber(row->text(state.DocKind == kDayMenuKind ? last - 1 : last - 2));
    if (state.DocKind == kDayMenuKind) handOverDayMenuLine(recordeditor::LineDocId);
    if (row && state.DocKind != kNormsKind) {
        listwindow::LineDocNumber = row->text(1);
        recordeditor::LineColumn3Text = row->text(3);
    }
    const long long id = shell::CurrentRecordId;
    const bool saved = recordeditor::OpenRecordEditor(LineEditorCode(state.DocKind), id, copy, this);
    shell::CopyRecordMode = false;
    ref();
    if (!saved) {
        Спр->setFocus();
        return;
    }
    for (int i = 0; i < Спр->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = Спр->topLevelItem(i);
        if (wholeNumber(item->text(last)) != shell::CurrentRecordId) continue;
        Спр->clearSelection();
        Спр->setCurrentItem(item);
        item->setSelected(true);
        break;
    }
}

// --- deleting lines ---

void frmPFSch::DeleteSelectedLines() {
    std::vector<long long> ids;
    for (QTreeWidgetItem* item : Спр->selectedItems()) ids.push_back(item->data(0, Qt::UserRole).toLongLong());
    if (ids.empty()) return;
    const QString question = ids.size() == 1 ? QStringLiteral("Удалить выделенную строку?") : QStringLiteral("Удалить выделенные строки?");
    if (ui::msgBox(question, ui::YesNo | ui::Question | ui::DefaultButton2) != ui::Yes) return;
    deleteLines(ids);
}

void frmPFSch::DeleteAllLines() {
    std::vector<long long> ids;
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
            if (!used.isNull()) {
                ui::msgBox(QStringLiteral("Партию продукта \"%1\" удалить нельзя: она использована в расходе или списании.").arg(used.toString()),
                           ui::OkOnly | ui::Exclamation);
                return;
            }
        }
        dao::Transaction tx(db);
        if (state.DocKind == kDayMenuKind)
            db.execute(QStringLiteral("DELETE FROM quantity_eating WHERE id_day_menu_point IN (%1)").arg(in), params);
        db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)").arg(QString::fromUtf8(t->table), QString::fromUtf8(t->key), in), params);
        tx.commit();
    } catch (const dao::DaoError& e) {
        ui::msgBox(QStringLiteral("Произошла непредвиденная ошибка: ") + e.description(), ui::OkOnly | ui::Critical);
        return;
    }
    const int before = Спр->indexOfTopLevelItem(Спр->currentItem());
    ref();
    ui::setStatusText(QStringLiteral("Удалено строк: %1").arg(ids.size()));
    const int count = Спр->topLevelItemCount();
    if (count > 0) {
        QTreeWidgetItem* item = Спр->topLevelItem(qBound(0, before, count - 1));
        Спр->setCurrentItem(item);
        item->setSelected(true);
    }
}

// --- opening ---

void OpenDocumentEditorWindow(int kind, long long documentId, bool copy, bool hidden, bool fromCode) {
    recordeditor::OpenDocFromCode = fromCode;
    shell::CurrentListCode = kind;
    auto* editor = new frmPFSch(kind, documentId, copy, shell::frmMain::instance());
    openEditor() = editor;
    if (editor->loaded() && !hidden) {
        ui::execDialog(*editor);
        editor->close();
    }
    delete editor;
}

void CloseOpenDocumentEditor() {
    if (openEditor()) openEditor()->close();
}

void RegisterDocumentEditor() {
    shell::SetDocumentEditorOpener(&OpenDocumentEditorWindow);
    listwindow::Services().closeSharedDocumentEditor = &CloseOpenDocumentEditor;
}

}  // namespace documents
