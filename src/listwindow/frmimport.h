#pragma once
// The import dialog "Импорт данных": it asks for a workbook, reads the rows of the list's layout
// into its table, checks them ("Проверка") and writes them into the list's table ("OK"). All the
// loading runs before the dialog is shown; when it ends early the dialog is never shown.

#include "listwindow/importlayout.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace listwindow {

class frmSprav;

// The file dialog of the import: the chosen path, or none when the choice was cancelled.
using ImportFileChooser = std::function<std::optional<QString>(const QString& folder)>;
void SetImportFileChooser(ImportFileChooser chooser);  // empty: the program's file dialog

inline constexpr const char* kImportCaption = "Импорт данных";
inline constexpr const char* kNoFileNameText = "Не было выбрано имя файла.";
inline constexpr const char* kLoadedText = "Данные загружены в окно диалога.";

class frmImport : public QDialog {
    Q_OBJECT
public:
    // storageId: the warehouse a stock import writes its rows into.
    explicit frmImport(QWidget* owner = nullptr, long long storageId = 0);

    // Asks for the workbook and reads it for the list of listCode. False when the
    // loading ended early (the user was told why where there is something to tell).
    bool Form_Load(int listCode, frmSprav* source);

    void CheckIt_Click();
    void OKButton_Click();
    void Спр_ColumnClick(int column);  // the tree's column, 0 the hidden sort column

    const ImportLayout& layout() const { return layout_; }

    QTreeWidget* Спр = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* CheckIt = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* Комманда2 = nullptr;

private:
    bool chooseFile(QString* path);
    void fillRows(const std::vector<QStringList>& rows);
    void fillEmptyEaterType(std::vector<QStringList>& rows, frmSprav* source) const;
    std::vector<QStringList> rowTexts(bool selectedOnly) const;

    ImportLayout layout_;
    long long storageId_ = 0;
    int sortColumn_ = 0;
    bool sortDescending_ = false;
};

// The list window's import command: the dialog for the window's list, shown modally; a stock
// import writes into the warehouse storageId.
void ShowImportDialog(frmSprav& w, long long storageId);

}  // namespace listwindow
