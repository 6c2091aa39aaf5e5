/*
 * Covers the help window from the decision about a clicked link to the stored window placement.
 * The first tests call the pure functions directly: a target address becomes an action and perhaps
 * a command name, and stored texts become a placement within the main window. The fixture tests
 * then open the real window in an MDI area, with a settings file and a start page in a temporary
 * folder. There a link runs a command registered under its name, and closing the window writes the
 * settings that the next opening reads.
 */
#include "shell/assistant.h"
#include "shell/assistant_links.h"

#include "platform/settings/settings.h"
#include "shell/placement.h"
#include "support/testsupport.h"
#include "shell/startupsettings.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

using shell::AssistantNavigation;

// Only a path to compare with; the navigation tests do not need the file to exist.
const QString kHelpPage = QStringLiteral("/opt/trapevik/Помощник/index.htm");

QUrl inHelpFolder(const QString& name) { return QUrl::fromLocalFile(QStringLiteral("/opt/trapevik/Помощник/") + name); }

TEST(AssistantLinks, NavigationDecisions) {
    struct Case {
        const char* what;
        QUrl target;
        AssistantNavigation action;
        const char* procedure;
    };
    // A command needs the exact link name directly in the help folder: an extension or another
    // letter case makes it an ordinary page. The notice word is found in small letters too. The
    // same link name under another folder or on a web address goes outside, so the folder counts
    // as well as the name.
    const Case cases[] = {
        {"link name", inHelpFolder(QStringLiteral("СправочникПродукты")), AssistantNavigation::RunCommand, "mnuProducts1_Click"},
        {"percent-escaped link name", QUrl(QStringLiteral("file:///opt/trapevik/%D0%9F%D0%BE%D0%BC%D0%BE%D1%89%D0%BD%D0%B8%D0%BA/"
                                                          "%D0%97%D0%B0%D0%BA%D0%B0%D0%B7%D1%8B")),
         AssistantNavigation::RunCommand, "mnuOrder_Click"},
        {"two names, one command (1)", inHelpFolder(QStringLiteral("МенюТребование")), AssistantNavigation::RunCommand, "mnuDayMenu_Click"},
        {"two names, one command (2)", inHelpFolder(QStringLiteral("СправочникМенюНаДень")), AssistantNavigation::RunCommand, "mnuDayMenu_Click"},
        {"with an extension", inHelpFolder(QStringLiteral("СправочникПродукты.htm")), AssistantNavigation::Navigate, ""},
        {"other letter case", inHelpFolder(QStringLiteral("справочникПродукты")), AssistantNavigation::Navigate, ""},
        {"another help page", inHelpFolder(QStringLiteral("склад.htm")), AssistantNavigation::Navigate, ""},
        {"the word for a link", inHelpFolder(QStringLiteral("Ссылка")), AssistantNavigation::ShowLinkNotice, ""},
        {"the word in small letters", inHelpFolder(QStringLiteral("ссылка")), AssistantNavigation::ShowLinkNotice, ""},
        {"outside address", QUrl(QStringLiteral("https://example.com/СправочникПродукты")), AssistantNavigation::OpenOutside, ""},
        {"local file elsewhere", QUrl::fromLocalFile(QStringLiteral("/tmp/СправочникПродукты")), AssistantNavigation::OpenOutside, ""},
        {"no target", QUrl(), AssistantNavigation::Cancel, ""},
    };
    for (const Case& c : cases) {
        // Set anew for each case, since the function takes it by reference and may change it. True
        // stands for a start page that has already been loaded.
        bool homeShown = true;
        const shell::AssistantDecision d = shell::DecideAssistantNavigation(c.target, kHelpPage, homeShown);
        EXPECT_EQ(d.action, c.action) << c.what;
        // The actions other than RunCommand must leave the procedure name empty.
        EXPECT_EQ(d.procedure, QString::fromLatin1(c.procedure)) << c.what;
    }
}

// The first request for the start page is let through and sets the flag; the second finds it set
// and is cancelled.
TEST(AssistantLinks, TheStartPageLoadsOncePerOpening) {
    bool homeShown = false;
    const QUrl start = QUrl::fromLocalFile(kHelpPage);
    EXPECT_EQ(shell::DecideAssistantNavigation(start, kHelpPage, homeShown).action, AssistantNavigation::Navigate);
    EXPECT_TRUE(homeShown);
    EXPECT_EQ(shell::DecideAssistantNavigation(start, kHelpPage, homeShown).action, AssistantNavigation::Cancel);
}

// Every link of the page we ship inside the help folder reaches a command or another page of it.
TEST(AssistantLinks, TheShippedStartPageLinksReachCommands) {
    // The source folder as the build names it: __FILE__ may be relative to the build folder.
    const QString page = QDir(QStringLiteral(QT_TESTCASE_SOURCEDIR)).filePath(QStringLiteral("../templates/Помощник/index.htm"));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
    const QString html = QString::fromUtf8(file.readAll());
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
    int commands = 0;
    for (auto it = href.globalMatch(html); it.hasNext();) {
        const QString link = it.next().captured(1);
        // Web addresses open outside the window and have no command to look up.
        if (link.startsWith(QStringLiteral("http"))) continue;
        const QString procedure = shell::AssistantLinkProcedure(QUrl(link).path());
        // The notice word is the one link allowed to have no command.
        EXPECT_TRUE(!procedure.isEmpty() || link == QStringLiteral("Ссылка")) << link.toStdString();
        commands += !procedure.isEmpty();
    }
    // A floor, so that a page whose links the expression no longer matches cannot pass with
    // nothing checked.
    EXPECT_GE(commands, 20);
}

TEST(AssistantPlacement, StoredValuesAreKeptWithinTheMainWindow) {
    using P = shell::AssistantPlacement;
    using S = shell::StoredAssistantPlacement;
    struct Case {
        const char* what;
        S stored;
        long long innerWidth, innerHeight;
        P expected;
    };
    // Sizes are in twips. Without usable values the window gets 11000 by 6500, cut to the main
    // window less 400 where that is smaller: 9000 by 5000 gives 8600 by 4600. Stored sizes of 399
    // or above the inner size are replaced by the inner size less 400, so 20001 in 20000 gives
    // 19600. An edge out of range goes back to 0 and is not moved to the nearest allowed value.
    // State 1, minimised, becomes 0, while 2 is kept.
    const Case cases[] = {
        {"first opening", {}, 20000, 10000, {0, 0, 11000, 6500, 0}},
        {"first opening, small main window", {}, 9000, 5000, {0, 0, 8600, 4600, 0}},
        {"stored values", {"100", "200", "9000", "5000", "2"}, 20000, 10000, {100, 200, 9000, 5000, 2}},
        {"edges beyond", {"19700", "9700", "9000", "5000", "0"}, 20000, 10000, {0, 0, 9000, 5000, 0}},
        {"negative edges", {"-1", "-5", "9000", "5000", "0"}, 20000, 10000, {0, 0, 9000, 5000, 0}},
        {"sizes too large", {"0", "0", "20001", "10001", "0"}, 20000, 10000, {0, 0, 19600, 9600, 0}},
        {"sizes too small", {"0", "0", "399", "399", "0"}, 20000, 10000, {0, 0, 19600, 9600, 0}},
        {"minimised opens normal", {"0", "0", "9000", "5000", "1"}, 20000, 10000, {0, 0, 9000, 5000, 0}},
        {"no numbers", {"x", "", "wide", "high", "?"}, 20000, 10000, {0, 0, 11000, 6500, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(shell::ComputeAssistantPlacement(c.stored, c.innerWidth, c.innerHeight), c.expected) << c.what;
}

// Opens the real window in an MDI area. The settings file, the start page and the command behind
// its link belong to the fixture, so a test can watch what is stored and what is run.
class AssistantWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before changeSettings, so that the settings of the test go to its own file.
        settings::setFilePath(dir.file(QStringLiteral("trapevik.ini")));
        QDir(dir.path()).mkpath(QStringLiteral("Помощник"));
        shell::changeSettings([&](shell::StartupSettings& s) { s.HelpPagePath = dir.file(QStringLiteral("Помощник/index.htm")); });
        QFile page(shell::settings().HelpPagePath);
        page.open(QIODevice::WriteOnly);
        page.write("<html><body><a href=\"СправочникПродукты\">Продукты</a></body></html>");
        page.close();
        area.resize(1000, 700);
        area.show();
        // Registered under the name that the link СправочникПродукты is resolved to; the counter
        // shows how often the link ran it.
        shell::SetAssistantCommand(QStringLiteral("mnuProducts1_Click"), [this] { ++productsOpened; });
    }
    void TearDown() override {
        // The registered function holds a pointer to this fixture, so it is replaced by an empty
        // one before the fixture is destroyed.
        shell::SetAssistantCommand(QStringLiteral("mnuProducts1_Click"), {});
        settings::setFilePath({});
    }

    // Puts a new help window into the area and remembers its frame. The frame is deleted after it
    // is closed, so the returned pointer must not be used past that point.
    shell::frmBrowser* open() {
        auto* w = new shell::frmBrowser;
        frame = area.addSubWindow(w);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->show();
        return w;
    }

    static QString stored(const char* section, const char* key) {
        return settings::GetSetting(QString::fromLatin1(section), QString::fromLatin1(key));
    }

    test::TempDir dir;
    QMdiArea area;
    // A QPointer becomes null when the frame is deleted, which is how a test can tell that the
    // window is gone.
    QPointer<QMdiSubWindow> frame;
    int productsOpened = 0;
};

TEST_F(AssistantWindow, OpensAtTheTopLeftShowsTheStartPageAndRunsLinkCommands) {
    shell::frmBrowser* w = open();
    EXPECT_EQ(stored("User", "IsOurHelp"), QStringLiteral("1"));
    EXPECT_TRUE(w->Check1->isChecked());
    EXPECT_EQ(frame->pos(), QPoint(0, 0));
    EXPECT_EQ(w->WebBrowser1->source(), QUrl::fromLocalFile(shell::settings().HelpPagePath));

    // Resolves the relative link against the page shown, the full address a click on it would
    // give.
    w->BeforeNavigate(w->WebBrowser1->source().resolved(QUrl(QStringLiteral("СправочникПродукты"))));
    EXPECT_EQ(productsOpened, 1);
    // The command runs in place of the navigation, so the start page stays in view.
    EXPECT_EQ(w->WebBrowser1->source(), QUrl::fromLocalFile(shell::settings().HelpPagePath));
    EXPECT_TRUE(test::messages().shown.empty());
}

TEST_F(AssistantWindow, TheCheckBoxStoresTheChoiceWithANoticeOnlyWhenSwitchedOff) {
    shell::frmBrowser* w = open();
    // The box is checked on opening, so the first click switches it off and shows the notice. The
    // second switches it on again, and the count of messages stays at one.
    w->Check1->click();
    EXPECT_EQ(stored("User", "IsOurHelp"), QStringLiteral("0"));
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_TRUE(test::messages().lastText().startsWith(QStringLiteral("При снятой галочке окно \"Ваш Помощник\"")));
    w->Check1->click();
    EXPECT_EQ(stored("User", "IsOurHelp"), QStringLiteral("1"));
    EXPECT_EQ(test::messages().shown.size(), 1u);
}

TEST_F(AssistantWindow, ClosingStoresThePlacementAndAMinimisedCloseOnlyTheState) {
    open();
    frame->setGeometry(30, 40, 500, 300);
    frame->close();
    // Placement is stored in twips, not pixels: at 15 twips per pixel, a left edge of 30 is stored
    // as 450.
    const shell::TwipsPerPixel tpp = shell::screenTwipsPerPixel();
    EXPECT_EQ(stored("Settings", "BrowserLeft"), QString::number(std::llround(30 * tpp.x)));
    EXPECT_EQ(stored("Settings", "BrowserWidth"), QString::number(std::llround(500 * tpp.x)));
    EXPECT_EQ(stored("Settings", "BrowserState"), QStringLiteral("0"));

    open();
    // The second window must come back to the same pixels, so the conversion to twips and back may
    // not drift.
    EXPECT_EQ(frame->geometry(), QRect(30, 40, 500, 300));
    frame->showMinimized();
    frame->close();
    EXPECT_EQ(stored("Settings", "BrowserState"), QStringLiteral("1"));
    // The edge of the normal window survives the minimised close, which writes only the new state.
    EXPECT_EQ(stored("Settings", "BrowserLeft"), QString::number(std::llround(30 * tpp.x)));
}

TEST_F(AssistantWindow, AMissingStartPageClosesTheWindow) {
    // SetUp wrote the page, so it has to go before the window is opened.
    QFile::remove(shell::settings().HelpPagePath);
    open();
    QCoreApplication::processEvents();
    // processEvents() does not carry out deferred deletions when no event loop is running, so they
    // are sent explicitly before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
}

}  // namespace
