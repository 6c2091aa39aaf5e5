/*
 * Shows the modal questionnaire for a new database, writes the choices into the caller's
 * NewDbAnswers and keeps them in the settings. The constructor builds the controls and then
 * preselects them from the stored settings. Clicks on the option buttons pass through rule
 * functions that take a group by value and return the corrected selection, so the rules work
 * without a window. Both buttons, the close box and Enter end in Command1_Click, which stores the
 * answers once and closes the dialog as accepted.
 */
#include "newdatabase/questionnaire.h"

#include "newdatabase/packages.h"
#include "newdatabase/plans.h"
#include "platform/dao/dao.h"
#include "platform/settings/settings.h"
#include "platform/ui/messages.h"
#include "shell/guard.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace newdatabase {
namespace {

const QString kSection = QStringLiteral("Settings");

// Precondition: index is below N, since std::array does not check it here.
template <std::size_t N>
void selectOnly(OptionGroup<N>& group, std::size_t index) {
    group.fill(false);
    group[index] = true;
}

QString yesNoText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

template <std::size_t N>
OptionGroup<N> readGroup(const std::array<QRadioButton*, N>& buttons) {
    OptionGroup<N> group{};
    for (std::size_t i = 0; i < N; ++i) group[i] = buttons[i]->isChecked();
    return group;
}

// Touches only buttons whose state differs. setChecked does not emit clicked, so the click
// handlers that call this are not entered again.
template <std::size_t N>
void writeGroup(const std::array<QRadioButton*, N>& buttons, const OptionGroup<N>& group) {
    for (std::size_t i = 0; i < N; ++i)
        if (buttons[i]->isChecked() != group[i]) buttons[i]->setChecked(group[i]);
}

// The caller's array must have room for one pointer per option. Radio buttons exclude each other
// among siblings, so giving each group its own frame as parent keeps the stay and week choices
// independent.
QGroupBox* optionFrame(QWidget* owner, const QString& caption, const QStringList& options, QRadioButton** buttons) {
    auto* frame = new QGroupBox(caption, owner);
    auto* layout = new QVBoxLayout(frame);
    for (int i = 0; i < options.size(); ++i) {
        buttons[i] = new QRadioButton(options[i], frame);
        layout->addWidget(buttons[i]);
    }
    return frame;
}

}  // namespace

// Values outside the known codes fall to the last branch: a ChildStayMode of 5 reads as 24 hours,
// a WorkingWeekMode of 2 as a five-day week.
QString AnswersSummary(const NewDbAnswers& a) {
    const QString stay = a.ChildStayMode == 0   ? QStringLiteral("9-10,5 часов")
                         : a.ChildStayMode == 1 ? QStringLiteral("12 часов")
                                                : QStringLiteral("24 часа");
    return QStringLiteral("База данных создана с параметрами: ") +
           (a.FillPlanMenuChoice ? QStringLiteral("план-меню будет заполнен") : QStringLiteral("план-меню будет пуст")) +
           QStringLiteral(", время пребывания детей равно ") + stay + QStringLiteral(", ") +
           (a.WorkingWeekMode == 1 ? QStringLiteral("6-рабочая неделя учреждения")
                                   : QStringLiteral("5-рабочая неделя учреждения")) +
           QLatin1Char('.');
}

// The first element wins when both are selected: {true, true} becomes {true, false}.
OptionGroup<2> PlanPeriodRule(OptionGroup<2> group) {
    if (!group[0]) selectOnly(group, 1);
    else group[1] = false;
    return group;
}

template <std::size_t N>
OptionGroup<N> StayRule(OptionGroup<N> group) {
    static_assert(N >= 3);
    // Each test sees the result of the one before. With nothing selected, the first selects index
    // 2, which makes the other two false. With only index 1 selected, the second test fires and
    // clears any element past the third. Two selected among the first three pass unchanged.
    if (!group[0] && !group[1]) selectOnly(group, 2);
    if (!group[0] && !group[2]) selectOnly(group, 1);
    if (!group[2] && !group[1]) selectOnly(group, 0);
    return group;
}
// The header only declares the template, so other source files can link only against the sizes
// instantiated here.
template OptionGroup<3> StayRule(OptionGroup<3>);
template OptionGroup<5> StayRule(OptionGroup<5>);

// A lone third element moves to the second: {false, false, true} becomes {false, true, false}.
OptionGroup<3> WorkingWeekRule(OptionGroup<3> group) {
    if (!group[0]) selectOnly(group, 1);
    else group[1] = false;
    return group;
}

// The scan runs upward, so {false, true, false, true} becomes {false, true, false, false}.
OptionGroup<4> SchoolMealsRule(OptionGroup<4> group) {
    for (std::size_t i = 0; i < group.size(); ++i)
        if (group[i]) {
            selectOnly(group, i);
            break;
        }
    return group;
}

// When enabling, the group code has no effect. When disabling, code 5 gives stay off and school
// on, while code 3 keeps whatever school state the caller passed in.
void EnableStayAndSchoolGroups(StayAndSchoolGroups& groups, bool enable, int groupCode) {
    groups.stay = enable;
    if (groupCode == -1 || enable) {
        groups.school = enable;
        return;
    }
    if (groupCode == 1 || groupCode == 2 || groupCode == 5 || groupCode == 6) groups.school = true;
}

frmSpros::frmSpros(NewDbAnswers& answers, QWidget* owner) : QDialog(owner), answers_(answers) {
    setWindowTitle(QStringLiteral("Параметры:"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Check1 = new QCheckBox(QStringLiteral("Заполнить план-меню"), this);
    QGroupBox* frame2 = optionFrame(this, QStringLiteral("Время пребывания детей:"),
                                    {QStringLiteral("9-10,5 часов"), QStringLiteral("12 часов"), QStringLiteral("24 часа")},
                                    Option3.data());
    QGroupBox* frame3 = optionFrame(this, QStringLiteral("Режим работы учреждения:"),
                                    {QStringLiteral("5 - дневная"), QStringLiteral("6 - дневная")}, Option6.data());
    for (QRadioButton* b : Option3) connect(b, &QRadioButton::clicked, this, shell::Guarded([this] { Option3_Click(); }));
    for (QRadioButton* b : Option6) connect(b, &QRadioButton::clicked, this, shell::Guarded([this] { Option6_Click(); }));

    auto* command1 = new QPushButton(QStringLiteral("ОК"), this);
    auto* command2 = new QPushButton(QStringLiteral("Отмена"), this);
    // Enter answers ОК (see keyPressEvent); neither button takes it for itself.
    for (QPushButton* b : {command1, command2}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(command1, &QPushButton::clicked, this, shell::Guarded([this] { Command1_Click(); }));
    connect(command2, &QPushButton::clicked, this, shell::Guarded([this] { Command2_Click(); }));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(command1);
    buttons->addWidget(command2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Check1);
    layout->addWidget(frame2);
    layout->addWidget(frame3);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Must come after the controls are created, because it checks buttons through their pointers.
    loadStartState();
}

void frmSpros::loadStartState() {
    // The probe may tell the user about the samples before the window opens; the plan-menu
    // choice stays ticked whatever it answers.
    HasIdealMenu(FindCollectionPackage(true, false));

    // Text that is no number selects the first stay, as 0 does; 1 selects the second and any other
    // number the third, so a stored 7 shows 24 hours. A missing setting defaults to "1", 12 hours.
    bool isNumber = false;
    const double stay = dao::parseNumber(settings::GetSetting(kSection, QStringLiteral("vr"), QStringLiteral("1")), &isNumber);
    Option3[!isNumber || stay == 0 ? 0 : stay == 1 ? 1 : 2]->setChecked(true);
    bool isYesNo = false;
    const bool sixDays = settings::readYesNo(settings::GetSetting(kSection, QStringLiteral("ned"), QStringLiteral("1")), &isYesNo);
    // Six days needs text that was recognised as yes/no and means yes; anything else preselects
    // five days.
    Option6[isYesNo && sixDays ? 1 : 0]->setChecked(true);

    Check1->setChecked(true);
    Check1->setEnabled(false);
}

// The rule is run on five elements, but the dialog has three buttons: the last two stay false and
// are dropped from the result.
void frmSpros::Option3_Click() {
    OptionGroup<5> group{};
    for (std::size_t i = 0; i < Option3.size(); ++i) group[i] = Option3[i]->isChecked();
    const OptionGroup<5> ruled = StayRule(group);
    writeGroup(Option3, OptionGroup<3>{ruled[0], ruled[1], ruled[2]});
}

// The seven-day element has no button here, so it is passed as false and its result ignored.
void frmSpros::Option6_Click() {
    const OptionGroup<2> shown = readGroup(Option6);
    const OptionGroup<3> ruled = WorkingWeekRule({shown[0], shown[1], false});
    writeGroup(Option6, OptionGroup<2>{ruled[0], ruled[1]});
}

void frmSpros::acceptChoices() {
    answers_.FillPlanMenuChoice = Check1->checkState() == Qt::Checked;
    // Only the six-day choice writes the mode; with five days selected the caller's preset stands,
    // 0 by default.
    if (!Option6[0]->isChecked()) answers_.WorkingWeekMode = 1;
    // The plan-menu period is never offered, so its first choice is never selected.
    answers_.PlanMenuPeriod = true;
    // The button's index is the stored code, so the order of the captions in the constructor must
    // match the meaning of ChildStayMode.
    for (std::size_t i = 0; i < Option3.size(); ++i)
        if (Option3[i]->isChecked()) answers_.ChildStayMode = int(i);
    // Settings that cannot be written only lose the next start's preselection.
    settings::SaveSettings({{kSection, QStringLiteral("pl"), yesNoText(answers_.FillPlanMenuChoice)},
                            {kSection, QStringLiteral("per"), yesNoText(answers_.PlanMenuPeriod)},
                            {kSection, QStringLiteral("vr"), QString::number(answers_.ChildStayMode)},
                            {kSection, QStringLiteral("ned"),
                             answers_.WorkingWeekMode == 1 ? QStringLiteral("1") : yesNoText(false)}});
    ui::msgBox(AnswersSummary(answers_), ui::OkOnly | ui::Information);
}

void frmSpros::Command1_Click() {
    if (!closed_) {
        // Set before the answers are stored, so that a further call, for instance while the
        // summary is shown, goes straight to closing instead of saving and reporting twice.
        closed_ = true;
        acceptChoices();
    }
    QDialog::done(QDialog::Accepted);
}

void frmSpros::Command2_Click() { Command1_Click(); }

// The close box accepts like OK.
void frmSpros::reject() { Command1_Click(); }

// Enter answers ОК, or presses the button that has the focus; Esc does nothing.
void frmSpros::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    // Handled here because QDialog's own handler would call reject(), which in this class accepts
    // the answers.
    case Qt::Key_Escape: event->accept(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) return button->click();
        return Command1_Click();
    default: QDialog::keyPressEvent(event);
    }
}

bool DialogQuestionnaire::ask(NewDbAnswers& answers) {
    // The dialog keeps a reference to answers and fills it directly, so nothing has to be copied
    // back after it closes.
    frmSpros dialog(answers);
    ui::execDialog(dialog);
    // The questionnaire closes only with its answers stored: it is never abandoned.
    return false;
}

}  // namespace newdatabase
