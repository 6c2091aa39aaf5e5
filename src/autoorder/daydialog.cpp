// The day dialog: the plan day with which a menu type's order starts.

#include "autoorder/autoorder.h"

#include "platform/ui/messages.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace autoorder {

namespace {

const QString kMustChoose = QStringLiteral("Необходимо обязательно выбрать день из плна-меню.");

// Each combo item shows a day's name and carries its id as data, so the choice travels as an id
// and days of the same name stay apart. accept() lets no result through without a current item,
// which is why chosenDay() can read the combo without a check of its own.
class DayDialog : public QDialog {
public:
    explicit DayDialog(const DayChoice& choice) {
        setWindowTitle(choice.caption);
        auto* frame = new QGroupBox(QStringLiteral("Выберите день из плана - меню:"));
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("День:")));
        combo_ = new QComboBox;
        for (const auto& [id, name] : choice.days) combo_->addItem(name, id);
        // Has to follow the filling: the first item added to an empty combo becomes current by
        // itself, and an index set before that would be lost.
        combo_->setCurrentIndex(choice.selected);
        row->addWidget(combo_, 1);
        auto* inFrame = new QVBoxLayout(frame);
        inFrame->addLayout(row);
        // With a hint the dialog is taller; without one the hint takes no room.
        auto* hint = new QLabel(choice.hint);
        hint->setWordWrap(true);
        hint->setVisible(!choice.hint.isEmpty());
        inFrame->addWidget(hint);
        auto* ok = new QPushButton(QStringLiteral("OK"));
        auto* cancel = new QPushButton(QStringLiteral("Отмена"));
        connect(ok, &QPushButton::clicked, this, [this] { accept(); });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(frame);
        layout->addLayout(buttons);
    }

    // Replaces the virtual slot that OK calls. With no current item, as when the plan has no days,
    // the message appears and the dialog stays open.
    void accept() override {
        if (combo_->currentIndex() < 0) {
            ui::msgBox(kMustChoose, ui::Exclamation);
            return;
        }
        QDialog::accept();
    }

    long long chosenDay() const { return combo_->currentData().toLongLong(); }

private:
    QComboBox* combo_ = nullptr;
};

}  // namespace

// An empty result means the dialog was not accepted; ChooseOrderDays then drops the days chosen so
// far as well.
std::optional<long long> AutoOrderUi::chooseDay(const DayChoice& choice) {
    DayDialog dialog(choice);
    if (ui::execDialog(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.chosenDay();
}

}  // namespace autoorder
