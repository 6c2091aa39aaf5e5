#pragma once
// "Параметры экспорта в 1С": the period and the kinds of documents of an export to the
// accounting system, kept in the settings between uses. The export itself is not built.

#include "platform/dao/dao.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;

namespace newdatabase {

class Frm1c : public QDialog {
    Q_OBJECT
public:
    explicit Frm1c(dao::Database& db, QWidget* owner = nullptr);

    QDateEdit* DTPicker1 = nullptr;  // the first day of the period
    QDateEdit* DTPicker2 = nullptr;  // the last day
    QComboBox* Cm = nullptr;         // the warehouse; nothing reads it
    std::array<QCheckBox*, 6> Ch1{};  // the kinds of documents

    void Ok_Click();
    bool confirmed = false;  // OK stored the parameters
    void Cancel_Click();
    void Command2_Click();  // the manual

private:
    void load(dao::Database& db);
};

// The main menu's command: the dialog, and after OK the message that the export is not
// available in this version.
void ShowAccountingExportParameters();

}  // namespace newdatabase
