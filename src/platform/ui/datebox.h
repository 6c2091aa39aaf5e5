#pragma once
// The program's date box: a day, month and year typed or picked from a calendar, shown as
// dd.MM.yyyy.

#include <QDateEdit>

namespace ui {

class DateBox : public QDateEdit {
public:
    explicit DateBox(QWidget* parent = nullptr);

protected:
    // A digit typed where the caret's section holds all its digits replaces that section, as
    // typing does in every other field; Qt alone would refuse it and leave the date unchanged.
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace ui
