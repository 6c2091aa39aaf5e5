#include "shell/help.h"

#include "shell/splash.h"
#include "shellfixture.h"
#include "shell/startupsettings.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(UserManual, AMissingManualSaysWhereItShouldBe) {
    shelltest::ProgramFolder folder;
    shell::OpenUserManual();
    ASSERT_EQ(test::messages().shown.size(), 1u);
    const ui::Message& m = test::messages().shown.back();
    EXPECT_EQ(m.icon, ui::Exclamation);
    EXPECT_EQ(m.text, "Руководство пользователя не найдено. Оно должно находиться в папке программы: " + folder.path() +
                          " в файле: \"Руководство пользователя.pdf\". Этот файл кладут в папку программы ее сборка и "
                          "установка: соберите или установите программу заново.");
    test::messages().clear();
    touch(folder.file("Руководство пользователя.pdf"));
    shell::OpenUserManual();  // handed to the desktop, which the tests keep switched off
    EXPECT_TRUE(test::messages().shown.empty());
}

TEST(AssistantPage, TheSettingDecidesAtStartAndTheMenuShowsItAlways) {
    struct Case {
        const char* stored;  // null: none
        bool on;
    } cases[] = {{nullptr, true}, {"1", true}, {"2", true}, {"0", false}, {"-1", false}, {"нет", false}};
    for (const Case& c : cases) {
        shelltest::ProgramFolder folder;
        if (c.stored) settings::SaveSetting("User", "IsOurHelp", QString::fromUtf8(c.stored));
        EXPECT_EQ(shell::AssistantSwitchedOn(), c.on) << (c.stored ? c.stored : "none");
        if (!c.stored) {
            EXPECT_EQ(settings::GetSetting("User", "IsOurHelp"), "1");
        }
    }
}

TEST(AssistantPage, AMissingPageIsReportedOnlyWhenAskedFor) {
    shelltest::ProgramFolder folder;
    shell::changeSettings([&](shell::StartupSettings& s) { s.HelpPagePath = folder.file("Помощник/index.htm"); });
    shell::ShowAssistantPage(false);
    EXPECT_TRUE(test::messages().shown.empty());
    shell::ShowAssistantPage(true);
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().lastText(), "Файл страницы Помощника не найден. Он должен находится в папке программы в файле: " +
                                               shell::settings().HelpPagePath +
                                               " Вы можете воспользоваться руководством пользователя (Справка - Руководство пользователя).");
    EXPECT_TRUE(shell::LoadedWindows().empty());

    touch(shell::settings().HelpPagePath);
    settings::SaveSetting("User", "IsOurHelp", "0");
    shell::ShowAssistantPage(false);
    EXPECT_TRUE(shell::LoadedWindows().empty());
    shell::ShowAssistantPage(true);
    shell::ShowAssistantPage(true);  // the one window comes forward
    ASSERT_EQ(shell::LoadedWindows().size(), 1u);
    EXPECT_EQ(shell::LoadedWindows().front()->kind(), shell::WindowKind::Assistant);
}

TEST(Splash, ShowsTheVersionAndClosesOnAKeyOrItsTimer) {
    EXPECT_EQ(shell::versionText(), "Версия 10.4.4");
    shell::frmSplash splash;
    EXPECT_EQ(splash.lblVersion->text(), "Версия 10.4.4");
    EXPECT_EQ(splash.Timer1->interval(), 2000);
    EXPECT_TRUE(splash.Timer1->isActive());
    splash.show();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QCoreApplication::sendEvent(&splash, &key);
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(splash.Timer1->isActive());

    shell::frmSplash timed;
    timed.show();
    timed.Timer1_Timer();
    EXPECT_FALSE(timed.isVisible());
}

}  // namespace
