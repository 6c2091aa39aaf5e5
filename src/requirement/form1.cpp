/*
 * Shows the product replacement dialog and lets the program install another one in its place. A
 * choice or quantity entered by the user goes to the ReplacementModel, and draw then repaints the
 * widgets from it, so the form itself keeps only the result. OK, cancel, Esc and the close box all
 * end in finish, which sets finishing_ so that the handlers run during closing neither ask nor
 * edit again.
 */
#include "requirement/form1.h"

#include "database/access.h"
#include "platform/ui/messages.h"
#include "shell/guard.h"
#include "shell/help.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace requirement {

namespace {

class Form1Dialog : public IReplacementDialog {
public:
    ReplaceResult run(const ReplaceCtx& ctx) override {
        // Declared before the form, which keeps a reference to it, so the model outlives the form.
        // The result keeps its initial value unless Ok_Click applies the replacement.
        ReplacementModel model(*database::Db, ctx);
        Form1 form(model);
        ui::execDialog(form);
        return form.result;
    }
};

// A static inside the function is built on the first call, so a dialog can be installed even while
// other statics are being initialised.
std::shared_ptr<IReplacementDialog>& installed() {
    static std::shared_ptr<IReplacementDialog> dialog;
    return dialog;
}

}  // namespace

void SetReplacementDialog(std::shared_ptr<IReplacementDialog> dialog) { installed() = std::move(dialog); }

// Makes the standard dialog when none is installed or a null one was set. A later
// SetReplacementDialog may destroy the object, so the reference must not be kept past it.
IReplacementDialog& ReplacementDialog() {
    if (!installed()) installed() = std::make_shared<Form1Dialog>();
    return *installed();
}

Form1::Form1(ReplacementModel& model, QWidget* parent) : QDialog(parent), model_(model) {
    setObjectName(QStringLiteral("Form1"));
    auto* layout = new QVBoxLayout(this);
    auto* header = new QFormLayout;
    header->addRow(QStringLiteral("Продукт: "), new QLabel(model.productName, this));
    header->addRow(QStringLiteral("Блюдо:"), new QLabel(model.dishName, this));
    header->addRow(QStringLiteral("Тип довольствующихся:"), new QLabel(model.eaterTypeText, this));
    header->addRow(model.groupCaption, new QLabel(model.groupName, this));
    header->addRow(QStringLiteral("Количество довольствующихся:"), new QLabel(model.eatersText, this));
    header->addRow(QStringLiteral("Остаток на складе:"), new QLabel(model.balanceText, this));
    Label10 = new QLabel(model.needText, this);
    header->addRow(QStringLiteral("Необходимое количество:"), Label10);
    layout->addLayout(header);

    // Buttons and kReplacementOptions are paired by index. The assert compares only their counts,
    // while draw ties Option1 to Variants, Option2 to ReferenceBook and Option3 to Store, so the
    // table must keep that order.
    QRadioButton** const options[] = {&Option1, &Option2, &Option3};
    static_assert(std::size(options) == std::size(kReplacementOptions));
    for (size_t i = 0; i < std::size(options); ++i) {
        const ReplacementMode mode = kReplacementOptions[i].mode;
        QRadioButton* button = *options[i] = new QRadioButton(QString::fromUtf8(kReplacementOptions[i].caption), this);
        layout->addWidget(button);
        button->setEnabled(model.available(mode));
        connect(button, &QRadioButton::clicked, this, shell::Guarded([this, m = mode] {
                    model_.selectMode(m);
                    draw();
                }));
    }
    Check1 = new QCheckBox(QStringLiteral("Частичная замена"), this);
    layout->addWidget(Check1);
    connect(Check1, &QCheckBox::clicked, this, shell::Guarded([this](bool on) {
                model_.setPartial(on);
                draw();
            }));

    auto* frame = new QGroupBox(QStringLiteral("Параметры замены:"), this);
    auto* params = new QFormLayout(frame);
    Combo1 = new QComboBox(frame);
    params->addRow(QStringLiteral("Продукт-заменитель"), Combo1);
    // activated is emitted for the user's choice only, not when draw sets the index.
    connect(Combo1, &QComboBox::activated, this, shell::Guarded([this](int index) {
                model_.choose(index);
                draw();
            }));
    Text1 = new QLineEdit(frame);
    Text1->setReadOnly(true);
    params->addRow(QStringLiteral("Количество на одного, г"), Text1);
    Text3 = new QLineEdit(frame);
    params->addRow(QStringLiteral("Количество на всех"), Text3);
    Label18 = new QLabel(frame);
    params->addRow(QStringLiteral("Остаток на складе"), Label18);
    Text2 = new QLineEdit(frame);
    params->addRow(QStringLiteral("Количество основного продукта"), Text2);
    Label21 = new QLabel(frame);
    params->addRow(QStringLiteral("Количество продукта-заменителя"), Label21);
    connect(Text3, &QLineEdit::editingFinished, this, [this] { edited(Text3, &ReplacementModel::editText3); });
    connect(Text2, &QLineEdit::editingFinished, this, [this] { edited(Text2, &ReplacementModel::editText2); });
    layout->addWidget(frame);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    auto* help = new QPushButton(QStringLiteral("Помощь"), this);
    // Enter confirms the replacement; no other key is given to it.
    ok->setDefault(true);
    for (QPushButton* b : {ok, cancel, help}) buttons->addWidget(b);
    connect(ok, &QPushButton::clicked, this, shell::Guarded([this] { Ok_Click(); }));
    connect(cancel, &QPushButton::clicked, this, shell::Guarded([this] { Cancel_Click(); }));
    connect(help, &QPushButton::clicked, this, shell::Guarded([] { shell::OpenUserManual(); }));
    layout->addLayout(buttons);
    // Comes last because draw writes to widgets created throughout the constructor.
    draw();
}

void Form1::draw() {
    setWindowTitle(model_.caption + (model_.changed() ? QStringLiteral(" *") : QString()));
    const QSignalBlocker b1(Option1), b2(Option2), b3(Option3), b4(Combo1), b5(Check1);
    const std::optional<ReplacementMode> mode = model_.mode();
    Option1->setChecked(mode == ReplacementMode::Variants);
    Option2->setChecked(mode == ReplacementMode::ReferenceBook);
    Option3->setChecked(mode == ReplacementMode::Store);
    // Refilled in the order of the model's candidates, so a row's index is the one handed to
    // choose.
    Combo1->clear();
    for (const Candidate& c : model_.candidates()) Combo1->addItem(c.name, c.id);
    Combo1->setCurrentIndex(model_.chosenIndex());
    Check1->setChecked(model_.partial());
    Text1->setText(model_.Text1);
    Text2->setText(model_.Text2);
    Text3->setText(model_.Text3);
    Text2->setEnabled(model_.partial());
    Label18->setText(model_.Label18);
    Label21->setText(model_.Label21);
}

// A typed quantity that is no number is refused and selected for retyping.
void Form1::edited(QLineEdit* box, bool (ReplacementModel::*edit)(const QString&)) {
    // Closing can take the focus from a box and so emit editingFinished; such a late edit is
    // dropped.
    if (finishing_) return;
    shell::RunGuarded([&] {
        // editingFinished also comes when a box is left unchanged, so a text equal to the model's
        // is not handed over again.
        if (box->text() == (box == Text3 ? model_.Text3 : model_.Text2)) return;
        if (!(model_.*edit)(box->text())) {
            ui::msgBox(ReplacementModel::onlyDigitsText(), ui::OkOnly | ui::Exclamation);
            box->setFocus();
            box->selectAll();
            return;
        }
        draw();
    });
}

void Form1::finish(int code) {
    // Set before done, which hides the window and may set off the handlers that test this flag.
    finishing_ = true;
    done(code);
}

void Form1::Ok_Click() {
    if (!model_.changed()) {
        finish(Rejected);
        return;
    }
    result = model_.apply();
    // Where apply reports no change the dialog stays open, with the user's choices still in the
    // model.
    if (result.changed) finish(Accepted);
}

void Form1::Cancel_Click() {
    if (!model_.changed()) {
        finish(Rejected);
        return;
    }
    // Yes goes the way of OK, so the dialog may still stay open. No closes it without applying,
    // and Cancel matches neither branch and returns to the dialog.
    const int answer = ui::msgBox(QStringLiteral("Сохранить изменения?"), ui::YesNoCancel | ui::Exclamation);
    if (answer == ui::Yes) Ok_Click();
    else if (answer == ui::No) finish(Rejected);
}

// QDialog calls this on Esc. It is turned into a cancel click, so a pending change is asked about
// before the window goes.
void Form1::reject() {
    if (finishing_) {
        QDialog::reject();
        return;
    }
    shell::RunGuarded([this] { Cancel_Click(); });
}

void Form1::closeEvent(QCloseEvent* event) {
    if (finishing_) {
        event->accept();
        return;
    }
    // Refused before the question is asked: the window closes only through finish, if the answer
    // leads there. The base handler is not called, as it would go through reject and ask too.
    event->ignore();
    shell::RunGuarded([this] { Cancel_Click(); });
}

}  // namespace requirement
