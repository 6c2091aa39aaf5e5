/*
 * Tests the dialog that asks for a new database's options, and the plain rules behind its option
 * groups. The dialog tests keep the program folder and the settings file in a temporary folder,
 * build frmSpros over a NewDbAnswers, press its buttons and compare the answers, the stored
 * settings and the recorded messages. Both paths and the message list are shared by the whole
 * process, so the fixture resets the paths, and tests that count messages clear the list first.
 * The rule tests need no widgets: they pass option states in and compare what comes out.
 */
#include "newdatabase/questionnaire.h"

#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace newdatabase;

class Questionnaire : public ::testing::Test {
protected:
    void SetUp() override {
        // The new folder holds no samples, which the dialog's constructor reports. The first test
        // expects that message; tests that count messages clear it after construction.
        files::setProgramFolder(dir.path());
        settings::setFilePath(dir.file("trapevik.ini"));
    }
    void TearDown() override {
        // The paths go back to empty so that later tests don't inherit them. The member dir is
        // destroyed after TearDown, so it still exists here.
        settings::setFilePath({});
        files::setProgramFolder({});
    }
    // Gives the lowest checked index, or -1 when no button is checked. It serves both the three
    // stay buttons and the two week buttons.
    static int selected(const auto& buttons) {
        for (int i = 0; i < int(buttons.size()); ++i)
            if (buttons[size_t(i)]->isChecked()) return i;
        return -1;
    }
    static QString stored(const char* key) { return settings::GetSetting("Settings", key, "<none>"); }

    test::TempDir dir;
};

TEST_F(Questionnaire, TheStartStateComesFromTheStoredStayAndWeek) {
    struct Case {
        const char* vr;   // nullptr: not stored
        const char* ned;
        int stay, week;
    };
    // Absent values start at stay 1 and week 1. A stay above the range ends at the last button
    // ("7" gives 2) and text that is no number gives 0. For the week, "1", "-1" and "True" select
    // button 1, while "0", "False", "false" and "да" select button 0.
    const Case cases[] = {
        {nullptr, nullptr, 1, 1}, {"0", "False", 0, 0}, {"1", "0", 1, 0},  {"2", "1", 2, 1},
        {"7", "-1", 2, 1},        {"abc", "да", 0, 0},  {"0", "True", 0, 1}, {"1", "false", 1, 0},
    };
    for (const Case& c : cases) {
        // A file per case keeps absent keys absent. The index comes from the element's address, so
        // the loop variable has to stay a reference.
        settings::setFilePath(dir.file(QStringLiteral("case%1.ini").arg(&c - cases)));
        if (c.vr) settings::SaveSetting("Settings", "vr", c.vr);
        if (c.ned) settings::SaveSetting("Settings", "ned", c.ned);
        // Check1 is expected ticked and disabled below in spite of this stored "False".
        settings::SaveSetting("Settings", "pl", "False");
        // Cleared on every pass, so front() after the loop is the first message of the last case.
        test::messages().clear();
        // The dialog writes into answers when it is accepted, so answers is declared first and
        // outlives it.
        NewDbAnswers answers;
        frmSpros dialog(answers);
        EXPECT_EQ(selected(dialog.Option3), c.stay) << (c.vr ? c.vr : "none");
        EXPECT_EQ(selected(dialog.Option6), c.week) << (c.ned ? c.ned : "none");
        EXPECT_TRUE(dialog.Check1->isChecked());
        EXPECT_FALSE(dialog.Check1->isEnabled());
        EXPECT_EQ(dialog.Option3[0]->text(), "9-10,5 часов");
        EXPECT_EQ(dialog.windowTitle(), "Параметры:");
    }
    // Without the samples folder the probe tells so, and the dialog still opens.
    EXPECT_EQ(test::messages().shown.front().text, "Не найдена папка Примеры.");
}

TEST_F(Questionnaire, EveryWayOfClosingAcceptsOnceWithTheSameAnswers) {
    enum Route { Ok, Cancel, CloseBox };
    struct Case {
        Route route;
        int stay, week;
        const char* summary;
        const char* ned;
    };
    const Case cases[] = {
        {Ok, 1, 1,
         "База данных создана с параметрами: план-меню будет заполнен, время пребывания детей равно 12 часов, "
         "6-рабочая неделя учреждения.",
         "1"},
        {Cancel, 1, 1,
         "База данных создана с параметрами: план-меню будет заполнен, время пребывания детей равно 12 часов, "
         "6-рабочая неделя учреждения.",
         "1"},
        {CloseBox, 1, 1,
         "База данных создана с параметрами: план-меню будет заполнен, время пребывания детей равно 12 часов, "
         "6-рабочая неделя учреждения.",
         "1"},
        {Ok, 0, 0,
         "База данных создана с параметрами: план-меню будет заполнен, время пребывания детей равно 9-10,5 часов, "
         "5-рабочая неделя учреждения.",
         "False"},
        {CloseBox, 2, 0,
         "База данных создана с параметрами: план-меню будет заполнен, время пребывания детей равно 24 часа, "
         "5-рабочая неделя учреждения.",
         "False"},
    };
    for (const Case& c : cases) {
        // With an empty settings file the dialog opens at stay 1 and week 1, so the clicks of the
        // first three cases confirm the defaults.
        settings::setFilePath(dir.file(QStringLiteral("close%1.ini").arg(&c - cases)));
        NewDbAnswers answers;
        frmSpros dialog(answers);
        dialog.show();
        // Drops what the constructor reported, so that the count below covers the closing alone.
        test::messages().clear();
        dialog.Option3[size_t(c.stay)]->click();
        dialog.Option6[size_t(c.week)]->click();
        switch (c.route) {
        case Ok: dialog.Command1_Click(); break;
        case Cancel: dialog.Command2_Click(); break;
        case CloseBox: dialog.close(); break;
        }
        const QString where = QStringLiteral("route %1").arg(int(c.route));
        EXPECT_FALSE(dialog.isVisible()) << where.toStdString();
        // An assert, since the next checks read the last message and need one to exist.
        ASSERT_EQ(test::messages().shown.size(), 1u) << where.toStdString();
        EXPECT_EQ(test::messages().lastText(), QString::fromUtf8(c.summary));
        EXPECT_EQ(test::messages().shown.back().icon, 64);
        EXPECT_TRUE(answers.FillPlanMenuChoice);
        EXPECT_EQ(answers.ChildStayMode, c.stay);
        EXPECT_EQ(answers.WorkingWeekMode, c.week);
        EXPECT_TRUE(answers.PlanMenuPeriod);
        EXPECT_EQ(stored("pl"), "True");
        EXPECT_EQ(stored("per"), "True");
        EXPECT_EQ(stored("vr"), QString::number(c.stay));
        // The two week answers are stored in different forms: 1 as "1" but 0 as "False". The stay
        // is stored as its plain number.
        EXPECT_EQ(stored("ned"), QString::fromUtf8(c.ned));
        // Closing again accepts nothing more.
        dialog.Command1_Click();
        EXPECT_EQ(test::messages().shown.size(), 1u);
    }
}

// Escape leaves the dialog open; Enter, wherever the focus is, answers ОК with the choices shown.
TEST_F(Questionnaire, EnterAcceptsAndEscapeDoesNotClose) {
    // Both passes share one settings file, so the second opens with stay 2, stored by the first.
    for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        NewDbAnswers answers;
        frmSpros dialog(answers);
        dialog.show();
        test::messages().clear();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(test::messages().shown.empty());
        dialog.Option3[2]->setFocus();
        dialog.Option3[2]->click();
        // The key goes to the radio button and not to the dialog, which shows that Enter accepts
        // from a focused option too.
        QTest::keyClick(dialog.Option3[2], enter);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(answers.ChildStayMode, 2);
    }
}

TEST_F(Questionnaire, TheDialogQuestionnaireFillsTheAnswers) {
    // The handler must be registered before ask() opens the dialog. The cast to a reference throws
    // if another kind of dialog appears.
    test::onNextDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<frmSpros&>(d);
        dialog.Option3[2]->click();
        dialog.Command1_Click();
        return int(dialog.result());
    });
    NewDbAnswers answers;
    DialogQuestionnaire questionnaire;
    // False comes back although the dialog was accepted, so the return value is no sign of
    // acceptance.
    EXPECT_FALSE(questionnaire.ask(answers));
    EXPECT_EQ(answers.ChildStayMode, 2);
}

TEST(QuestionnaireRules, TheGroupRulesSettleEveryState) {
    using G2 = OptionGroup<2>;
    using G3 = OptionGroup<3>;
    using G4 = OptionGroup<4>;
    using G5 = OptionGroup<5>;
    // With neither option set, the second one is chosen.
    const std::pair<G2, G2> period[] = {{{true, false}, {true, false}}, {{false, true}, {false, true}}, {{false, false}, {false, true}}};
    for (const auto& [in, out] : period) {
        EXPECT_EQ(PlanPeriodRule(in), out);
        EXPECT_EQ(PlanPeriodRule(PlanPeriodRule(in)), out);  // a second run changes nothing
    }
    // The fourth option, the fifth and an empty group all become the third: {0,0,0,1,0} gives
    // {0,0,1,0,0}.
    const std::pair<G5, G5> stay[] = {
        {{true, false, false, false, false}, {true, false, false, false, false}},
        {{false, true, false, false, false}, {false, true, false, false, false}},
        {{false, false, true, false, false}, {false, false, true, false, false}},
        {{false, false, false, true, false}, {false, false, true, false, false}},
        {{false, false, false, false, true}, {false, false, true, false, false}},
        {{false, false, false, false, false}, {false, false, true, false, false}},
    };
    for (const auto& [in, out] : stay) {
        EXPECT_EQ(StayRule(in), out);
        EXPECT_EQ(StayRule(StayRule(in)), out);
    }
    // The same rule also takes a group of three, where the third is again the choice for an empty
    // group.
    EXPECT_EQ(StayRule(G3{false, false, false}), (G3{false, false, true}));
    EXPECT_EQ(StayRule(G3{false, true, false}), (G3{false, true, false}));
    // The third option and an empty group both become the second.
    const std::pair<G3, G3> week[] = {
        {{true, false, false}, {true, false, false}},
        {{false, true, false}, {false, true, false}},
        {{false, false, true}, {false, true, false}},
        {{false, false, false}, {false, true, false}},
    };
    for (const auto& [in, out] : week) {
        EXPECT_EQ(WorkingWeekRule(in), out);
        EXPECT_EQ(WorkingWeekRule(WorkingWeekRule(in)), out);
    }
    // Of several set options the first is kept, so {0,1,1,1} gives {0,1,0,0}. Unlike the other
    // groups, an empty one stays empty.
    const std::pair<G4, G4> meals[] = {
        {{false, false, true, false}, {false, false, true, false}},
        {{false, true, true, true}, {false, true, false, false}},
        {{false, false, false, false}, {false, false, false, false}},
    };
    for (const auto& [in, out] : meals) EXPECT_EQ(SchoolMealsRule(in), out);
}

TEST(QuestionnaireRules, EnableStayAndSchoolGroups) {
    struct Case {
        bool enable;
        int code;
        StayAndSchoolGroups before, after;
    };
    // Enabling turns both groups on. Disabling turns stay off, and the code settles school: -1
    // turns it off, 5 turns it on, and 3 leaves it as it was, which is why 3 appears with both
    // starting states.
    const Case cases[] = {
        {false, -1, {true, true}, {false, false}},
        {false, 5, {true, false}, {false, true}},
        {false, 3, {true, false}, {false, false}},
        {false, 3, {true, true}, {false, true}},
        {true, 0, {false, false}, {true, true}},
    };
    for (const Case& c : cases) {
        StayAndSchoolGroups groups = c.before;
        EnableStayAndSchoolGroups(groups, c.enable, c.code);
        EXPECT_EQ(groups.stay, c.after.stay) << c.enable << " " << c.code;
        EXPECT_EQ(groups.school, c.after.school) << c.enable << " " << c.code;
    }
}

}  // namespace
