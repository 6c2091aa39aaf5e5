#pragma once
// The HACCP documents: seven documents made from their templates in "Шаблоны/Шаблоны ХАССП",
// filled with the institution's name, the head's initials and today's date and saved under a free
// name in "Документы"; one button makes all of them and the list of technological equipment, one
// opens that list. The window "Документы по ХАССП" only shows the buttons; the command is a
// function, so that tests run it without a window.

#include "platform/dao/dao.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QPushButton;

namespace printouts {

// What the command needs beside the database: opening the list of technological equipment
// (button 5) and printing it (after all documents).
struct HaccpServices {
    std::function<void()> openEquipmentList;
    std::function<void()> printEquipmentList;
};

// The fill values of the placeholders <ДОО>, <ФИОЗавДОО> and <ДатаТек>.
struct HaccpFill {
    QString organisation;
    QString head;
    QString date;
};

// "М.П.Иванова": each initial with its full stop; a null part drops with its full stop.
QString HeadInitials(const QVariant& given, const QVariant& patronymic, const QVariant& surname);
// The settings row's values; none when there is no settings row.
std::optional<HaccpFill> HaccpFillValues(dao::Database& db, const QDate& today);

inline constexpr int kAllHaccpDocuments = 8, kEquipmentList = 5;

// The click of a button by its index (0–8). Returns whether the window closes.
bool HaccpCommand(int index, const HaccpServices& services);

// The template file of a button ("…/Шаблоны ХАССП/<name>.docx"); empty for buttons 5 and 8.
QString HaccpTemplatePath(int index);

class frmHASSP : public QDialog {
public:
    explicit frmHASSP(HaccpServices services, QWidget* owner = nullptr);
    QPushButton* Command1[9] = {};
    void Command1_Click(int index);

private:
    HaccpServices services_;
};

}  // namespace printouts
