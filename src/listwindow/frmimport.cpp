/*
 * Runs an import of workbook rows through a table the user can look over before anything is
 * written. Form_Load picks the layout for the list code, asks for the file, builds the columns and
 * fills the table. From then on the table itself holds the data: the check and the write both read
 * its cells back through rowTexts. The check deletes the rows it rejects, and OK passes what
 * remains, or a selection of it, to WriteImportRows. Form_Load has to succeed first, because it
 * sets layout_, which both later steps use.
 */
#include "listwindow/frmimport.h"

#include "database/access.h"
#include "listwindow/dispatch.h"
#include "listwindow/frmsprav.h"
#include "listwindow/importread.h"
#include "listwindow/importrows.h"
#include "platform/dao/dao.h"
#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "shell/listcodes.h"
#include "shell/listview.h"
#include "shell/mainmenu_commands.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace listwindow {

namespace {

constexpr int kListWidth = 860;
const QString kUser = QStringLiteral("User");
const QString kFileKey = QStringLiteral("frmImpFile");
const QString kFilterKey = QStringLiteral("frmImpFltr");

// The chooser lives in a function-local static and is returned by reference, so
// SetImportFileChooser can assign to it. While it is empty, chooseFile falls back to
// showFileDialog.
ImportFileChooser& fileChooser() {
    static ImportFileChooser chooser;
    return chooser;
}

std::optional<QString> showFileDialog(const QString& folder) {
    QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("Импорт"), folder,
                       QStringLiteral("Таблица Microsoft Excel (*.xls *.xlsx)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The emptiness test has to come before first(), which needs a non-empty list.
    if (ui::execDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

// A column gets the list width divided by its divisor: 860 / 4 gives 215 pixels. A zero or
// negative divisor gives width 0, which also avoids dividing by zero.
int columnWidth(double divisor) { return divisor > 0 ? int(dao::roundHalfEven(kListWidth / divisor)) : 0; }

}  // namespace

void SetImportFileChooser(ImportFileChooser chooser) { fileChooser() = std::move(chooser); }

// Builds the widgets and connections only; the table has no data until Form_Load. storageId is
// just kept here and handed to WriteImportRows on OK.
frmImport::frmImport(QWidget* owner, long long storageId) : QDialog(owner), storageId_(storageId) {
    setWindowTitle(QString::fromUtf8(kImportCaption));
    Спр = new QTreeWidget(this);
    Спр->setRootIsDecorated(false);
    Спр->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Спр->header()->setSectionsClickable(true);
    Label1 = new QLabel(this);
    Label1->setWordWrap(true);
    CheckIt = new QPushButton(QStringLiteral("Проверка"), this);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    Комманда2 = new QPushButton(QStringLiteral("Помощь"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Комманда2);
    buttons->addStretch();
    buttons->addWidget(CheckIt);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Спр);
    layout->addWidget(Label1);
    layout->addLayout(buttons);
    resize(kListWidth + 40, 520);

    connect(CheckIt, &QPushButton::clicked, this, [this] { CheckIt_Click(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(Комманда2, &QPushButton::clicked, this, [] { shell::mnuHelpManual_Click(); });
    connect(Спр->header(), &QHeaderView::sectionClicked, this, [this](int column) { Спр_ColumnClick(column); });
}

// Sets *path only when it returns true. The folder is remembered only after a usable choice, so a
// cancelled or blank one leaves the stored settings as they were.
bool frmImport::chooseFile(QString* path) {
    const QString folder = settings::GetSetting(kUser, kFileKey, files::programFolder());
    const std::optional<QString> chosen = fileChooser() ? fileChooser()(folder) : showFileDialog(folder);
    if (!chosen) return false;
    // A blank path differs from a cancelled choice: it gets a message, while cancelling ends
    // silently.
    if (chosen->trimmed().isEmpty()) {
        ui::msgBox(QString::fromUtf8(kNoFileNameText), ui::OkOnly | ui::Exclamation);
        return false;
    }
    // The single file type is always the first one.
    settings::SaveSettings({{kUser, kFileKey, QFileInfo(*chosen).absolutePath()}, {kUser, kFilterKey, QStringLiteral("1")}});
    *path = *chosen;
    return true;
}

bool frmImport::Form_Load(int listCode, frmSprav* source) {
    if (!database::Db) return false;
    try {
        layout_ = ImportLayoutFor(*database::Db, listCode);
    } catch (const dao::DaoError& e) {
        ui::msgBox(QString::fromUtf8(kUnexpectedErrorText) + e.description(), ui::OkOnly | ui::Exclamation);
        return false;
    }
    if (layout_.empty()) return false;
    QString path;
    if (!chooseFile(&path)) return false;

    // Tree column 0 is an extra column in front of the layout's own and is hidden below. Layout
    // column i is therefore tree column i + 1, an offset that fillRows and rowTexts must keep to.
    QStringList captions{QStringLiteral("Сортировка")};
    QList<int> aligns{0};
    for (const ImportColumn& c : layout_.columns) {
        captions << c.caption;
        aligns << c.align;
    }
    shell::SetupListColumns(Спр, captions, aligns);
    Спр->setColumnHidden(0, true);
    for (size_t i = 0; i < layout_.columns.size(); ++i) Спр->setColumnWidth(int(i) + 1, columnWidth(layout_.columns[i].widthDivisor));

    ImportRead read = ReadImportWorkbook(path, layout_);
    if (!read.ok) {
        ui::msgBox(read.message, ui::OkOnly | ui::Exclamation);
        return false;
    }
    // Refused rows only bring up a message; loading goes on with the rows in read.rows.
    if (const QString refused = RefusedRowsText(read); !refused.isEmpty()) ui::msgBox(refused, ui::OkOnly | ui::Exclamation);
    // Has to run before fillRows: it changes the rows in memory, and later steps read only the
    // table.
    if (layout_.listCode == shell::ListCodeNorms) fillEmptyEaterType(read.rows, source);
    fillRows(read.rows);
    Спр->setVisible(true);
    Label1->setText(QStringLiteral("Строк: %1. Требуется проверка качества данных. Нажмите кнопку \"Проверка\".")
                        .arg(Спр->topLevelItemCount()));
    ui::setStatusText(QString::fromUtf8(kLoadedText));
    return true;
}

// An empty "Тип" of a norm takes the short name of the type of eaters chosen in the list window.
void frmImport::fillEmptyEaterType(std::vector<QStringList>& rows, frmSprav* source) const {
    // Without a source window or a chosen filter entry there is no type to fill in, and the rows
    // stay as read.
    long long eaterType = 0;
    if (!source || !source->filterId(&eaterType)) return;
    const QString shortName = database::GetFieldValue(QStringLiteral("select shname from type_eating where id = ?1"),
                                                      QStringLiteral("shname"), {eaterType})
                                  .toString();
    // -1 means the layout has no such field. The index is a layout position, without the tree's
    // extra column, so each row must hold a text for that position.
    int typeColumn = -1;
    for (size_t i = 0; i < layout_.columns.size(); ++i)
        if (layout_.columns[i].field == QStringLiteral("id_type_eating")) typeColumn = int(i);
    if (typeColumn < 0) return;
    for (QStringList& row : rows)
        if (row[typeColumn].trimmed().isEmpty()) row[typeColumn] = shortName;
}

void frmImport::fillRows(const std::vector<QStringList>& rows) {
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(rows.size()));
    for (const QStringList& texts : rows) {
        // The empty first text fills the hidden column: a row "a", "b" becomes "", "a", "b". The
        // tree takes ownership of the items when they are added.
        auto* item = new QTreeWidgetItem(QStringList{QString()} + texts);
        shell::AlignListRow(item);
        items << item;
    }
    Спр->addTopLevelItems(items);
}

// Reads the rows in their current table order, leaving out the hidden column, so text i belongs to
// layout column i again. With selectedOnly false, result index and tree index are the same, which
// CheckIt_Click relies on.
std::vector<QStringList> frmImport::rowTexts(bool selectedOnly) const {
    std::vector<QStringList> rows;
    for (int i = 0; i < Спр->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = Спр->topLevelItem(i);
        if (selectedOnly && !item->isSelected()) continue;
        QStringList texts;
        for (int c = 1; c < Спр->columnCount(); ++c) texts << item->text(c);
        rows.push_back(texts);
    }
    return rows;
}

void frmImport::CheckIt_Click() {
    if (!database::Db) return;
    ui::setStatusText(QString::fromUtf8(kCheckingText));
    std::vector<bool> keep;
    try {
        keep = CheckImportRows(*database::Db, layout_, rowTexts(false));
    } catch (const dao::DaoError& e) {
        ui::msgBox(QString::fromUtf8(kUnexpectedErrorText) + e.description(), ui::OkOnly | ui::Exclamation);
        return;
    }
    // Goes from the last row to the first so that a removal does not shift rows still to be
    // visited. With keep = {true, false, false} it removes row 2, then row 1; going forward,
    // removing row 1 would move row 2 out of its place. takeTopLevelItem gives up ownership, hence
    // the delete.
    for (int i = int(keep.size()) - 1; i >= 0; --i) {
        if (keep[size_t(i)]) continue;
        delete Спр->takeTopLevelItem(i);
    }
    Label1->setText(QStringLiteral("Строк к добавлению: %1").arg(Спр->topLevelItemCount()));
    ui::setStatusText(QString::fromUtf8(kCheckDoneText));
    Спр->setFocus();
}

void frmImport::OKButton_Click() {
    if (!database::Db) return;
    ui::setStatusText(QString::fromUtf8(kImportingText));
    // One selected row does not count as a choice: with none or one selected the whole table is
    // written, with two or more only those rows.
    const bool selectedOnly = Спр->selectedItems().size() >= 2;
    int written = 0;
    try {
        written = WriteImportRows(*database::Db, layout_, rowTexts(selectedOnly), storageId_);
    } catch (const dao::DaoError& e) {
        ui::setStatusText(QString());
        ui::msgBox(QStringLiteral("Строки не импортированы: %1 %2").arg(e.number()).arg(e.description()),
                   ui::OkOnly | ui::Critical);
        // After a failed write the dialog stays open with its rows in place.
        return;
    }
    accept();
    ui::msgBox(QStringLiteral("Импортировано строк: %1.").arg(written), ui::OkOnly | ui::Information);
    ui::setStatusText(QString::fromUtf8(kImportDoneText));
}

// Clicking the same column again reverses the order, while another column keeps the current
// direction. From the start, column 3 sorts ascending, then descending, and a click on column 4
// then sorts descending too. sortColumn_ starts at 0, which the guard turns away, so the first
// click never reverses.
void frmImport::Спр_ColumnClick(int column) {
    if (column <= 0) return;
    if (column == sortColumn_) sortDescending_ = !sortDescending_;
    sortColumn_ = column;
    shell::FormatListView(Спр, column + 1, sortDescending_, shell::SortText);
}

// The window serves as the dialog's parent, as the source of the list code and as the filter that
// supplies a norm's missing type.
void ShowImportDialog(frmSprav& w, long long storageId) {
    frmImport dialog(&w, storageId);
    if (!dialog.Form_Load(w.ListKind(), &w)) return;
    ui::execDialog(dialog);
}

}  // namespace listwindow
