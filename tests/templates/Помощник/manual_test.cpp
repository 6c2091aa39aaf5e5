// The user manual the build writes: every menu path it names leads through the menus a user sees
// after the first start on the sample database, the PDF reads back with its contents and the
// pages they name, no heading is left alone at a page's foot, and the pictures' type prints at a
// readable size.
#include "app/connect.h"
#include "listwindow/derived.h"
#include "manual.h"
#include "requirement/editorcommands.h"
#include "shell/mainwindow.h"
#include "shell/shellfixture.h"
#include "shell/startup.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

namespace {

QString manualText() {
    QFile f(QStringLiteral(TRAP_MANUAL_SOURCE));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// A caption as the menu shows it: without its access key's "&" or trailing blanks.
QString shownCaption(QString caption) { return caption.remove(QLatin1Char('&')).trimmed(); }

// Some captions carry Latin letters in place of the Cyrillic ones that look the same: a reader
// cannot tell them apart, so neither does the comparison.
QString asRead(QString text) {
    static const QString latin = QStringLiteral("aceopxyACEHKMOPTXB"), cyrillic = QStringLiteral("асеорхуАСЕНКМОРТХВ");
    for (qsizetype i = 0; i < latin.size(); ++i) text.replace(latin[i], cyrillic[i]);
    return text;
}

// The menus as a user sees them: each visible item's path of captions, as read, joined by arrows.
void collectShown(const QList<QAction*>& actions, const QString& above, QSet<QString>& paths) {
    for (QAction* action : actions) {
        if (!action->isVisible() || action->isSeparator()) continue;
        const QString path = (above.isEmpty() ? QString() : above + QStringLiteral(" → ")) + asRead(shownCaption(action->text()));
        paths.insert(path);
        if (QMenu* menu = action->menu()) collectShown(menu->actions(), path, paths);
    }
}

QString joined(const QStringList& path) { return asRead(path.join(QStringLiteral(" → "))); }

// The program started for the first time in a program folder of its own, with the sample package
// and the assistant's page beside it as the build lays them: it makes the sample database and
// shows its main window, whose menus are read once for all the tests.
class FirstStartMenus : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new shelltest::ProgramFolder;
        const QDir built(QStringLiteral(TRAP_BUILT_SAMPLES));
        QDir().mkpath(folder->file("Примеры"));
        for (const QString& name : built.entryList(QDir::Files))
            QFile::copy(built.filePath(name), QDir(folder->file("Примеры")).filePath(name));
        QDir().mkpath(folder->file("Помощник"));
        QFile::copy(QStringLiteral(TRAP_ASSISTANT_PAGE), folder->file("Помощник/index.htm"));
        app::ConnectSubsystems();
        test::onNextDialog([](QDialog&) { return int(QDialog::Accepted); });  // the splash
        started = shell::Main({});
        if (shell::frmMain* main = shell::frmMain::instance()) collectShown(main->menuBar()->actions(), QString(), shown);
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }

    static shelltest::ProgramFolder* folder;
    static bool started;
    static QSet<QString> shown;
};

shelltest::ProgramFolder* FirstStartMenus::folder = nullptr;
bool FirstStartMenus::started = false;
QSet<QString> FirstStartMenus::shown;

TEST_F(FirstStartMenus, EveryMenuPathOfTheManualIsShown) {
    ASSERT_TRUE(started) << test::messages().lastText().toStdString();
    ASSERT_FALSE(shown.isEmpty());
    const QString text = manualText();
    ASSERT_FALSE(text.isEmpty());
    QSet<QString> menusNamed;
    for (const QStringList& path : manual::MenuPathsIn(text)) {
        EXPECT_TRUE(shown.contains(joined(path))) << path.join(QStringLiteral(" → ")).toStdString();
        menusNamed.insert(asRead(path.front()));
    }
    // Each menu of the bar is explained.
    for (const QString& path : shown) {
        if (!path.contains(QStringLiteral(" → "))) {
            EXPECT_TRUE(menusNamed.contains(path)) << path.toStdString();
        }
    }
    // What the start hides or renames is not what the menus show.
    for (const char* hidden : {"Справочники → Пользователи", "Справочники → Технологические карты → Блюда - Диеты",
                               "Сервис → Установить пароль...", "Отчеты → Бракераж готовой продукции"})
        EXPECT_FALSE(shown.contains(asRead(QString::fromUtf8(hidden)))) << hidden;
    EXPECT_TRUE(shown.contains(asRead(QStringLiteral("Отчеты → Журнал органолептической оценки"))));
}

TEST(UserManualText, PathsAreReadFromGuillemetsWithArrows) {
    const QList<QStringList> paths = manual::MenuPathsIn(QStringLiteral(
        "Откройте «Справочники → Продукты → Продукты», затем кнопку «Печать»; «Склад →Операции → Приход»."));
    ASSERT_EQ(paths.size(), 2);
    EXPECT_EQ(paths[0], (QStringList{"Справочники", "Продукты", "Продукты"}));
    EXPECT_EQ(paths[1], (QStringList{"Склад", "Операции", "Приход"}));
}

// The questions the manual quotes are the ones the program asks: saving a menu-requirement, with
// and without stock accounting; closing one saved but not approved; a receipt made from an order.
TEST(UserManualText, TheQuestionsItQuotesAreTheProgramsOwn) {
    const QString text = manualText();
    const bool unchanged = false, bySave = false, approved = false;
    const QString asked[] = {
        requirement::kPostQuestion,
        requirement::kApproveQuestion,
        requirement::ClosingDecision(true, unchanged, bySave, approved).question,
        requirement::ClosingDecision(false, unchanged, bySave, approved).question,
        QString::fromUtf8(listwindow::kReceiveOrderQuestion),
    };
    for (const QString& question : asked) {
        ASSERT_FALSE(question.isEmpty());
        EXPECT_TRUE(text.contains(QStringLiteral("«") + question + QStringLiteral("»"))) << question.toStdString();
    }
}

QString squeezed(QString text) { return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")); }

// The headings of the Markdown text, as the PDF prints them.
QStringList headingsOf(const QString& markdown) {
    static const QRegularExpression heading(QStringLiteral("^#+ +(.+)$"), QRegularExpression::MultilineOption);
    QStringList headings;
    for (auto it = heading.globalMatch(markdown); it.hasNext();) headings << squeezed(it.next().captured(1)).trimmed();
    return headings;
}

class UserManualPdf : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pdf = new test::RenderedPdf(test::readPdf(QStringLiteral(TRAP_BUILT_MANUAL))); }
    static void TearDownTestSuite() {
        delete pdf;
        pdf = nullptr;
    }
    static test::RenderedPdf* pdf;
};

test::RenderedPdf* UserManualPdf::pdf = nullptr;

TEST_F(UserManualPdf, ReadsBackWithItsContentsAndTheMenuPaths) {
    ASSERT_TRUE(pdf->ok) << pdf->error.toStdString();
    EXPECT_GE(pdf->pages, 20);
    EXPECT_FALSE(pdf->landscape);
    ASSERT_EQ(pdf->pageTexts.size(), pdf->pages);
    EXPECT_TRUE(pdf->pageTexts[0].contains(QStringLiteral("Руководство пользователя")));
    // The title page holds the title alone: no text of the contents hides under its foot.
    EXPECT_FALSE(pdf->pageTexts[0].contains(QStringLiteral("Содержание")));

    // The contents give each chapter's page; the chapter's title heads that page, whose foot
    // carries its number.
    ASSERT_TRUE(pdf->pageTexts[1].contains(QStringLiteral("Содержание")));
    static const QRegularExpression entry(QStringLiteral("^ *(\\d+\\. .*\\S) {2,}(\\d+) *$"), QRegularExpression::MultilineOption);
    int chapters = 0;
    for (auto it = entry.globalMatch(pdf->pageTexts[1]); it.hasNext();) {
        const auto m = it.next();
        const int page = m.captured(2).toInt();
        ASSERT_GE(page, 3) << m.captured(0).toStdString();
        ASSERT_LE(page, pdf->pages) << m.captured(0).toStdString();
        const QString onPage = pdf->pageTexts[page - 1];
        EXPECT_TRUE(squeezed(onPage).trimmed().startsWith(squeezed(m.captured(1)))) << m.captured(1).toStdString();
        const QStringList lines = onPage.trimmed().split(QLatin1Char('\n'));
        EXPECT_EQ(lines.back().trimmed(), QString::number(page)) << m.captured(1).toStdString();
        ++chapters;
    }
    EXPECT_GE(chapters, 10);

    // Read as a whole: a line may end inside a path, or break a word at its hyphen.
    const auto joinedText = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("[\\s-]"))); };
    const QString text = joinedText(pdf->flowText);
    for (const QStringList& path : manual::MenuPathsIn(manualText())) {
        const QString named = QStringLiteral("«") + path.join(QStringLiteral(" → ")) + QStringLiteral("»");
        EXPECT_TRUE(text.contains(joinedText(named))) << named.toStdString();
    }
}

// A page whose last text above its number is a heading leaves that heading parted from its
// section; so does a page that holds a heading and nothing after it.
TEST_F(UserManualPdf, NoHeadingIsLeftAloneAtAPagesFoot) {
    ASSERT_TRUE(pdf->ok) << pdf->error.toStdString();
    const QStringList headings = headingsOf(manualText());
    ASSERT_GE(headings.size(), 20);
    for (int page = 3; page <= pdf->pages; ++page) {
        QStringList lines = pdf->pageTexts[page - 1].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        while (!lines.isEmpty() && (lines.back().trimmed().isEmpty() || lines.back().trimmed() == QString::number(page)))
            lines.removeLast();
        ASSERT_FALSE(lines.isEmpty()) << "page " << page << " is empty";
        EXPECT_FALSE(headings.contains(squeezed(lines.back()).trimmed()))
            << "page " << page << " ends with the heading " << lines.back().toStdString();
    }
}

// The windows' type, as large as the application's font draws it in the pictures, prints at 7
// points or more: each picture is placed at no more pixels an inch than that allows.
TEST_F(UserManualPdf, ThePicturesTypePrintsAtAReadableSize) {
    constexpr double kLeastPoints = 7;
    constexpr double kPointsAnInch = 72;
    const int typePixels = QFontInfo(QApplication::font()).pixelSize();
    ASSERT_GT(typePixels, 0);
    QProcess list;
    list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), QStringLiteral(TRAP_BUILT_MANUAL)});
    if (!list.waitForStarted()) GTEST_SKIP() << "pdfimages is not installed";
    ASSERT_TRUE(list.waitForFinished(60000));
    const QStringList rows = QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int pictures = 0;
    for (const QString& row : rows.mid(2)) {  // under the header and its rule
        const QStringList cells = row.simplified().split(QLatin1Char(' '));
        ASSERT_GE(cells.size(), 14) << row.toStdString();
        const double ppi = std::max(cells[12].toDouble(), cells[13].toDouble());
        EXPECT_GE(typePixels / ppi * kPointsAnInch, kLeastPoints) << "page " << cells[0].toStdString() << ": " << ppi << " ppi";
        ++pictures;
    }
    EXPECT_EQ(pictures, manualText().count(QStringLiteral("](")));
}

}  // namespace
