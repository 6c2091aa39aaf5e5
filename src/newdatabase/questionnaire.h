#pragma once
// The new-database questionnaire "Параметры:": the children's stay, the working week and the
// plan-menu choice with which a new database is filled, kept in the settings for the next time.

#include <QDialog>
#include <QString>

#include <array>
#include <cstddef>

class QCheckBox;
class QRadioButton;

namespace newdatabase {

// The answers with which a new database is filled, preset before the questionnaire.
struct NewDbAnswers {
    bool FillPlanMenuChoice = true;  // "Заполнить план-меню"
    int WorkingWeekMode = 0;         // 1: six (or seven) working days; 0: five
    bool PlanMenuPeriod = false;     // true: "10 дней"; only kept in the settings
    int ChildStayMode = 0;           // 0: 9-10,5 hours, 1: 12 hours, 2: 24 hours
    int StayVariantIndex = 0;        // the chosen norms variant; no entry offers one
};

// The text of the summary shown when the questionnaire closes.
QString AnswersSummary(const NewDbAnswers& answers);

// --- the rules of the option groups, over the selection of each element ---

template <std::size_t N>
using OptionGroup = std::array<bool, N>;

// Plan-menu period ("7 дней", "10 дней"): with neither selected, "10 дней".
OptionGroup<2> PlanPeriodRule(OptionGroup<2> group);
// Children's stay (the five elements of the group; the stay in the preschool uses the first
// three): with none of the first three selected, the third ("24 часа").
template <std::size_t N>
OptionGroup<N> StayRule(OptionGroup<N> group);
// Working week ("5 - дневная", "6 - дневная", "7 - дневная"): unless the first is selected, the second.
OptionGroup<3> WorkingWeekRule(OptionGroup<3> group);
// School meals: the lowest selected element stays, the others are cleared; none selects nothing.
OptionGroup<4> SchoolMealsRule(OptionGroup<4> group);

// Whether the preschool-stay and school-meal groups are enabled.
struct StayAndSchoolGroups {
    bool stay = true;
    bool school = true;
};
// Enables both groups, or disables the stay group and, by the group code, the school group
// (-1 disables it, 1, 2, 5 and 6 enable it, any other code leaves it).
void EnableStayAndSchoolGroups(StayAndSchoolGroups& groups, bool enable, int groupCode);

// The dialog. OK, Отмена and the close box all accept the choices shown: the answers are stored,
// the settings "pl", "per", "vr" and "ned" written and the summary shown, once.
class frmSpros : public QDialog {
    Q_OBJECT
public:
    explicit frmSpros(NewDbAnswers& answers, QWidget* owner = nullptr);

    QCheckBox* Check1 = nullptr;
    std::array<QRadioButton*, 3> Option3{};  // children's stay
    std::array<QRadioButton*, 2> Option6{};  // working week

    void Command1_Click();
    void Command2_Click();
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void loadStartState();
    void acceptChoices();
    void Option3_Click();
    void Option6_Click();

    NewDbAnswers& answers_;
    bool closed_ = false;  // the answers are stored and the summary shown
};

// How the creation asks the questionnaire; tests script it.
class INewDbQuestionnaire {
public:
    virtual ~INewDbQuestionnaire() = default;
    // Fills the answers; true when the questionnaire was abandoned.
    virtual bool ask(NewDbAnswers& answers) = 0;
};

// The questionnaire shown as frmSpros.
class DialogQuestionnaire : public INewDbQuestionnaire {
public:
    bool ask(NewDbAnswers& answers) override;
};

}  // namespace newdatabase
