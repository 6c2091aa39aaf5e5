#pragma once
// The dialog "Создание меню на день": one row per menu type that has planned days, a check box
// that takes the menu type and a box that chooses one of its planned days. Only menu types that
// group their dishes alike (by meals, or by dish categories) can be ticked together. Nine rows
// show at a time; "<" and ">" page through the others. The dialog writes nothing.

#include "listwindow/derived.h"

#include <QDialog>
#include <QString>

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

namespace dao {
class Database;
}

namespace listwindow {

// A menu type's name as the dialog shows it: the name, the season's suffix and the grouping's.
QString MenuTypeDisplayName(const QString& tname, const QVariant& sezon, int status);

class FrmDayMenu : public QDialog {
    Q_OBJECT
public:
    explicit FrmDayMenu(dao::Database& db, QWidget* parent = nullptr);

    struct Row {
        QCheckBox* Ch1 = nullptr;
        QComboBox* Cm1 = nullptr;
        long long menuTypeId = 0;
        int status = 0;
    };
    std::vector<Row> rows;
    QGroupBox* Frame1 = nullptr;
    QPushButton *previous = nullptr, *next = nullptr, *OKButton = nullptr, *CancelButton = nullptr, *cmdApply = nullptr;
    int CurrentPage = 0;

    // The ticked rows in row order, once OK accepted them.
    std::vector<PlanDayChoice> DayMenuDays;

    void Ch1_Click(int index);
    void Cmd1_Click(int index);
    void OKButton_Click();
    // Whether row j shows on the current page.
    bool rowShown(int j) const;

private:
    void showPage();
};

// Shows the dialog; none after Отмена or the close box, else the choices (possibly none).
std::optional<std::vector<PlanDayChoice>> ChoosePlanDays(dao::Database& db);

}  // namespace listwindow
