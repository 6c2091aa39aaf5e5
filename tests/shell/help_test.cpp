/*
 * Checks what the user gets from the help commands and the splash window: the manual, the
 * Assistant page and the version text. The manual tests replace the desktop opener and build a
 * small computer out of environment variables, so the message can be compared for each combination
 * of installed programs. The Assistant tests set the stored switch and the page file, then look at
 * the messages and the loaded windows. Messages, settings and the opener are shared by the whole
 * process, so the tests clear, set or restore them around their steps.
 */
#include "shell/help.h"
#include "shell/mainmenu_commands.h"

#include "shell/splash.h"
#include "shellfixture.h"
#include "shell/startupsettings.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QMimeDatabase>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Creates the missing folders and an empty file, and empties a file that is already there. The
// ASSERT needs a void function and leaves only this helper, not the calling test.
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

// A computer of the test's own: its programs (PATH) and its desktop entries (the data folders),
// each there or not as the case says.
struct Desktop {
    test::TempDir dir;
    // The member initialisers read these before the constructor body changes the variables.
    QByteArray path = qgetenv("PATH"), dataDirs = qgetenv("XDG_DATA_DIRS"), dataHome = qgetenv("XDG_DATA_HOME");

    Desktop(bool opener, bool viewer) {
        // The kinds of files are read from the system's data folders once, before they move.
        QMimeDatabase().mimeTypeForName(QStringLiteral("application/pdf"));
        QDir().mkpath(dir.file("bin"));
        if (opener) program("xdg-open");
        if (viewer) entry("share/applications/viewer.desktop", "[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer %f\n"
                                                                 "MimeType=image/png;application/pdf;\n");
        // This entry is there in every case but handles only HTML, so a desktop entry alone must
        // not count as a PDF viewer.
        entry("share/applications/editor.desktop", "[Desktop Entry]\nType=Application\nName=Editor\nMimeType=text/html;\n");
        qputenv("PATH", dir.file("bin").toUtf8());
        qputenv("XDG_DATA_DIRS", dir.file("share").toUtf8());
        // The folder "home" is never created, which keeps the desktop entries of the real user out
        // of the search.
        qputenv("XDG_DATA_HOME", dir.file("home").toUtf8());
    }
    ~Desktop() {
        qputenv("PATH", path);
        qputenv("XDG_DATA_DIRS", dataDirs);
        qputenv("XDG_DATA_HOME", dataHome);
    }
    // An empty file is enough, as the tests replace the opener and do not run it. It needs the
    // execute permission to count as a program in PATH.
    void program(const QString& name) {
        touch(dir.file("bin/" + name));
        QFile(dir.file("bin/" + name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void entry(const QString& name, const char* text) {
        touch(dir.file(name));
        QFile f(dir.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

// The manual that the desktop does not open: the message names what this computer lacks, the
// opener xdg-open, a program for PDF files or both, and where the file is.
TEST(UserManual, ANotOpenedManualNamesWhatTheComputerLacks) {
    shelltest::ProgramFolder folder;
    const QString manual = folder.file("Руководство пользователя.pdf");
    {
        // The inner block closes the file, so its contents are on disk before the manual is
        // opened.
        QFile pdf(manual);
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4\n");
    }
    files::setDesktopOpeningEnabled(true);
    QStringList opened;
    files::setDesktopOpener([&](const QString& path) {
        opened << path;
        return false;
    });
    // Runs even when an ASSERT leaves the test early. It is declared after opened, so the opener
    // that refers to that list is removed before the list is destroyed.
    const auto restore = qScopeGuard([] {
        files::setDesktopOpener({});
        files::setDesktopOpeningEnabled(false);
    });
    const QString tail = "или откройте руководство любой программой просмотра PDF: " + manual;
    const struct {
        bool opener, viewer;
        QString says;
    } cases[] = {
        {true, true, "Программа для просмотра файлов PDF не запустилась. Попробуйте еще раз "},
        {false, true, "На этом компьютере не установлена программа xdg-open (пакет xdg-utils), через которую Трапевик "
                      "открывает файлы. Установите пакет xdg-utils "},
        {true, false, "На этом компьютере не установлена программа для просмотра файлов PDF. Установите ее (например, "
                      "Xpdf, Evince или Okular) "},
        {false, false, "На этом компьютере не установлены программа для просмотра файлов PDF и программа xdg-open (пакет "
                       "xdg-utils), через которую Трапевик открывает файлы. Установите их (например, пакеты xpdf и "
                       "xdg-utils) "},
    };
    for (const auto& c : cases) {
        // Lives for one pass of the loop: its destructor puts the search paths back before the
        // next case saves and replaces them.
        Desktop desktop(c.opener, c.viewer);
        test::messages().clear();
        opened.clear();
        shell::mnuHelpManual_Click();
        // The opener is tried in every case, even with no xdg-open in PATH. What the computer
        // lacks only decides the wording after the failure.
        EXPECT_EQ(opened, QStringList{manual});
        ASSERT_EQ(test::messages().shown.size(), 1u);
        EXPECT_EQ(test::messages().lastText(), "Не удается открыть Руководство пользователя. " + c.says + tail)
            << c.opener << c.viewer;
    }
    // Opened: nothing to say.
    files::setDesktopOpener([](const QString&) { return true; });
    test::messages().clear();
    shell::OpenUserManual();
    EXPECT_TRUE(test::messages().shown.empty());
}

TEST(AssistantPage, TheSettingDecidesAtStartAndTheMenuShowsItAlways) {
    // Numbers above zero switch the page on; zero, a negative number and a text that is no number
    // switch it off.
    struct Case {
        const char* stored;  // null: none
        bool on;
    } cases[] = {{nullptr, true}, {"1", true}, {"2", true}, {"0", false}, {"-1", false}, {"нет", false}};
    for (const Case& c : cases) {
        shelltest::ProgramFolder folder;
        if (c.stored) settings::SaveSetting("User", "IsOurHelp", QString::fromUtf8(c.stored));
        EXPECT_EQ(shell::AssistantSwitchedOn(), c.on) << (c.stored ? c.stored : "none");
        // Asking with nothing stored also writes the default, so the settings then hold "1".
        if (!c.stored) {
            EXPECT_EQ(settings::GetSetting("User", "IsOurHelp"), "1");
        }
    }
}

TEST(AssistantPage, AMissingPageIsReportedOnlyWhenAskedFor) {
    shelltest::ProgramFolder folder;
    // The path leads into the test's own folder, where nothing exists until touch creates the page
    // below.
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
    // With the page now present, the stored "0" still stops the call with false, the quiet one.
    // The call with true overrides the setting.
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
    // The event is sent straight to the window, so the test needs neither keyboard focus nor a
    // running event loop. The key must also stop the timer, not just hide the window.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QCoreApplication::sendEvent(&splash, &key);
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(splash.Timer1->isActive());

    shell::frmSplash timed;
    timed.show();
    // Calls the timer's handler directly instead of waiting the 2000 milliseconds.
    timed.Timer1_Timer();
    EXPECT_FALSE(timed.isVisible());
}

}  // namespace
