#pragma once
// The product replacement dialog: draws a ReplacementModel and hands the user's actions to it.
// Отмена, Esc and the close box ask about a pending change the same way.

#include "requirement/replacement.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace requirement {

// The ways to replace, in the dialog's order, with their captions.
struct ReplacementOption {
    ReplacementMode mode;
    const char* caption;
};
inline constexpr ReplacementOption kReplacementOptions[] = {
    {ReplacementMode::Variants, "Заменить по рецептуре (варианты)"},
    {ReplacementMode::ReferenceBook, "Заменить по справочнику \"Замена продуктов\""},
    {ReplacementMode::Store, "Заменить по остаткам на складе"},
};

class Form1 : public QDialog {
public:
    Form1(ReplacementModel& model, QWidget* parent = nullptr);

    void Ok_Click();
    void Cancel_Click();

    ReplaceResult result;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QRadioButton* Option3 = nullptr;
    QCheckBox* Check1 = nullptr;
    QComboBox* Combo1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLabel* Label18 = nullptr;
    QLabel* Label21 = nullptr;
    QLabel* Label10 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void draw();
    void edited(QLineEdit* box, bool (ReplacementModel::*edit)(const QString&));
    void finish(int code);

    ReplacementModel& model_;
    bool finishing_ = false;
};

}  // namespace requirement
