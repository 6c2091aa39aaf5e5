// The user manual the build writes: every menu path it names leads through the menus a user sees
// after the first start on the sample database, the PDF reads back with its contents and the
// pages they name, no heading is left alone at a page's foot, and the pictures' type prints at a
// readable size.
#include "app/connect.h"
#include "autoorder/autoorder.h"
#include "database/access.h"
#include "documents/execute.h"
#include "documents/print.h"
#include "documents/state.h"
#include "listwindow/derived.h"
#include "manual.h"
#include "newdatabase/questionnaire.h"
#include "printouts/haccp.h"
#include "requirement/editorcommands.h"
#include "requirement/form1.h"
#include "requirement/fromdaymenu.h"
#include "requirement/frmhpos.h"
#include "requirement/printsettingsdialog.h"
#include "shell/combo.h"
#include "shell/options.h"
#include "shell/childwindow.h"
#include "shell/windows.h"
#include "shell/mainwindow.h"
#include "shell/shellfixture.h"
#include "shell/startup.h"
#include "support/testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImageReader>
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

// The questions the program asks that the manual quotes: saving a menu-requirement, with and
// without stock accounting; closing one saved but not approved; executing its expense; a new day
// menu and a receipt made from an order; the day menu's print.
QStringList programsQuestions() {
    const bool unchanged = false, bySave = false, approved = false;
    QStringList asked{
        requirement::kPostQuestion,
        requirement::kApproveQuestion,
        requirement::ClosingDecision(true, unchanged, bySave, approved).question,
        requirement::ClosingDecision(false, unchanged, bySave, approved).question,
        documents::ExecuteQuestion(documents::kExpenseKind),
        QString::fromUtf8(listwindow::kReceiveOrderQuestion),
        QString::fromUtf8(listwindow::kFillDayMenuQuestion),
        QString::fromUtf8(documents::kDayMenuPrintQuestion),
    };
    return asked;
}

// What the manual puts between guillemets, menu paths left out.
QStringList quotesIn(const QString& text) {
    static const QRegularExpression quoted(QStringLiteral("«([^«»]+)»"));
    QStringList quotes;
    for (auto it = quoted.globalMatch(text); it.hasNext();) {
        const QString inside = it.next().captured(1);
        if (!inside.contains(QChar(0x2192))) quotes << inside;
    }
    return quotes;
}

// The text of the manual's section under the heading that starts with title, up to the next
// heading of any level.
QString sectionOf(const QString& text, const QString& title) {
    static const QRegularExpression heading(QStringLiteral("^#+ "), QRegularExpression::MultilineOption);
    const qsizetype start = text.indexOf(QRegularExpression(QStringLiteral("^#+ ") + QRegularExpression::escape(title),
                                                            QRegularExpression::MultilineOption));
    if (start < 0) return {};
    const qsizetype end = text.indexOf(heading, text.indexOf(QLatin1Char('\n'), start));
    return text.mid(start, end < 0 ? -1 : end - start);
}

// The sentence of the text around the quote.
QString sentenceAround(const QString& text, const QString& quote) {
    const qsizetype at = text.indexOf(QStringLiteral("«") + quote + QStringLiteral("»"));
    if (at < 0) return {};
    static const QRegularExpression stop(QStringLiteral("[.;\n]"));
    const qsizetype start = text.lastIndexOf(stop, at) + 1;
    const qsizetype end = text.indexOf(stop, at + quote.size() + 2);
    return text.mid(start, end < 0 ? -1 : end - start);
}

// What a window shows a user: its title, and every text of a control it shows (a caption, a label,
// a frame's title, a list's entries, a tool tip, a tab); its options are its buttons and boxes, and
// those it greys out are among the disabled.
struct Shown {
    QSet<QString> texts;
    QStringList options, disabled;
};

void addOption(Shown& shown, const QString& caption, bool enabled) {
    const QString text = shownCaption(caption);
    shown.texts.insert(text);
    shown.options << text;
    if (!enabled) shown.disabled << text;
}

Shown shownBy(const QWidget* window) {
    Shown shown;
    shown.texts.insert(window->windowTitle());
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
        if (auto* label = qobject_cast<const QLabel*>(w)) shown.texts.insert(label->text().trimmed());
        else if (auto* frame = qobject_cast<const QGroupBox*>(w)) shown.texts.insert(frame->title());
        else if (auto* tool = qobject_cast<const QToolButton*>(w)) shown.texts.insert(tool->toolTip());
        else if (auto* button = qobject_cast<const QAbstractButton*>(w)) addOption(shown, button->text(), button->isEnabled());
        else if (auto* combo = qobject_cast<const QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i) shown.texts.insert(combo->itemText(i));
        else if (auto* tabs = qobject_cast<const QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i) shown.texts.insert(shownCaption(tabs->tabText(i)));
        if (auto* bar = qobject_cast<const QToolBar*>(w))
            for (const QAction* a : bar->actions()) shown.texts << a->toolTip() << shownCaption(a->text());
        if (auto* button = qobject_cast<const QToolButton*>(w); button && button->menu())
            for (const QAction* a : button->menu()->actions()) addOption(shown, a->text(), a->isEnabled());
    }
    return shown;
}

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

// Every question the manual quotes is one the program asks, word for word; and each question the
// manual is about is quoted.
TEST_F(FirstStartMenus, EveryQuestionItQuotesIsOneTheProgramAsks) {
    const QString text = manualText();
    const QStringList asked = programsQuestions();
    for (const QString& quote : quotesIn(text)) {
        if (quote.contains(QLatin1Char('?'))) {
            EXPECT_TRUE(asked.contains(quote)) << quote.toStdString();
        }
    }
    for (const QString& question : asked) EXPECT_TRUE(quotesIn(text).contains(question)) << question.toStdString();
}

// The windows whose options a section of the manual lists, as the program shows them on the
// sample database: each option the window shows is quoted there, one it greys out is said to be
// unavailable, and every text the section quotes is one the program shows (in that window, another
// of these, a menu, a tool bar or a question).
TEST_F(FirstStartMenus, TheOptionsOfEachWindowItExplainsAreThoseTheWindowShows) {
    ASSERT_TRUE(started) << test::messages().lastText().toStdString();
    shell::frmMain* main = shell::frmMain::instance();
    ASSERT_NE(main, nullptr);
    dao::Database& db = *database::Db;
    const QString text = manualText();

    // The first start's questions.
    newdatabase::NewDbAnswers answers;
    newdatabase::frmSpros questions(answers);
    // The commands of a list's rows in the menu "Действия", shown while a list is open.
    Shown rowCommands;
    QAction* actions = main->menuItem(QStringLiteral("mnuDeySpr"));
    ASSERT_NE(actions, nullptr);
    rowCommands.texts.insert(shownCaption(actions->text()));
    for (const QAction* a : actions->menu()->actions())
        if (a->isVisible() && !a->isSeparator()) addOption(rowCommands, a->text(), true);
    // The requirement's printouts: the template list, the print settings of the OKUD form, the
    // editor's print menu.
    Shown printouts;
    QComboBox templates;
    shell::FillCombo(&templates, 101);
    for (int i = 0; i < templates.count(); ++i) addOption(printouts, templates.itemText(i), true);
    const QVariant schab = db.scalar(QStringLiteral("SELECT schab FROM inf"));
    db.execute(QStringLiteral("UPDATE inf SET schab = 2"));
    requirement::FrmParamMT okudSettings;
    db.execute(QStringLiteral("UPDATE inf SET schab = ?1"), {schab});
    const long long requirementId = db.scalar(QStringLiteral("SELECT min(IDM) FROM MENUTR")).toLongLong();
    const long long dayMenu = db.scalar(QStringLiteral("SELECT ID_day_menu FROM MENUTM WHERE IDM = ?1"), {requirementId}).toLongLong();
    ASSERT_TRUE(requirement::OpenRequirementOfDayMenu(db, dayMenu, requirementId));
    auto* editor = dynamic_cast<requirement::frmHPos*>(main->activeChild());
    ASSERT_NE(editor, nullptr);
    Shown editorShows = shownBy(editor);
    editor->Cm1->setCurrentIndex(1);  // by types of eaters, with the information panel
    editorShows.texts.unite(shownBy(editor).texts);
    const Shown settingsShow = shownBy(&okudSettings);
    for (const Shown* part : std::initializer_list<const Shown*>{&editorShows, &settingsShow}) {
        printouts.texts.unite(part->texts);
        printouts.options << part->options;
    }
    // The replacement's window on a product of a dish, and its ways, whichever the data leaves open.
    requirement::ReplaceCtx cell;
    cell.productId = db.scalar(QStringLiteral("SELECT min(id_product) FROM recipes")).toLongLong();
    cell.dishId = db.scalar(QStringLiteral("SELECT min(id_card_recipes) FROM recipes WHERE id_product = ?1"), {cell.productId}).toLongLong();
    requirement::ReplacementModel model(db, cell);
    requirement::Form1 replacementWindow(model);
    Shown replacement;
    replacement.texts = shownBy(&replacementWindow).texts;
    for (const requirement::ReplacementOption& o : requirement::kReplacementOptions) addOption(replacement, QString::fromUtf8(o.caption), true);
    printouts::frmHASSP haccp({});
    shell::frmParameters parameters;
    // A list window with its tool bar, for the texts the sections name beside their windows.
    shell::ShowListWindow(shell::ListCodeProducts);
    const Shown listShows = shownBy(main->activeChild()->widget());

    struct Case {
        const char* section;
        Shown shown;
        bool everyOption;  // whether the section names every option of the window
    };
    const Case cases[] = {
        {"1.2 Первый запуск", shownBy(&questions), true},
        {"3. Работа со списками", rowCommands, true},
        {"7.3 Замена продукта", replacement, true},
        {"7.5 Печатные формы меню-требования", printouts, false},
        {"11. ХАССП", shownBy(&haccp), true},
        {"12.4 Параметры", shownBy(&parameters), false},
    };
    // What the program shows besides: every window here, the menus, the main tool bars' tips, the
    // list's, the questions and the buttons of a message box.
    QSet<QString> elsewhere = listShows.texts;
    for (const Case& c : cases) elsewhere.unite(c.shown.texts);
    for (const QString& path : shown) elsewhere.insert(path.section(QStringLiteral(" → "), -1));
    for (const QToolBar* bar : main->findChildren<QToolBar*>())
        for (const QAction* a : bar->actions()) elsewhere << a->toolTip() << shownCaption(a->text());
    for (const QString& question : programsQuestions()) elsewhere.insert(question);
    for (const char* answer : {"Да", "Нет", "Отмена", "OK"}) elsewhere.insert(QString::fromUtf8(answer));
    QSet<QString> elsewhereAsRead;
    for (const QString& t : elsewhere) elsewhereAsRead.insert(asRead(t));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        const QString section = sectionOf(text, QString::fromUtf8(c.section));
        ASSERT_FALSE(section.isEmpty());
        const QStringList quoted = quotesIn(section);
        for (const QString& option : c.everyOption ? c.shown.options : QStringList()) {
            EXPECT_TRUE(quoted.contains(option)) << "not named: " << option.toStdString();
        }
        for (const QString& option : c.shown.disabled)
            EXPECT_TRUE(sentenceAround(section, option).contains(QStringLiteral("недоступ"))) << "greyed out: " << option.toStdString();
        for (const QString& quote : quoted)
            EXPECT_TRUE(c.shown.texts.contains(quote) || elsewhereAsRead.contains(asRead(quote))) << "not shown: " << quote.toStdString();
    }
    shell::CloseWindows([](shell::ChildWindow*) { return true; }, false);
}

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
// section; so does a page that holds a heading and nothing after it, and one that ends with the
// lead-in of a list.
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
        // Nor does a page end with the lead-in of a list that starts on the next.
        EXPECT_FALSE(lines.back().trimmed().endsWith(QLatin1Char(':'))) << "page " << page << " ends with " << lines.back().toStdString();
    }
}

// The windows' type, as large as the application's font draws it in the pictures, prints at 7
// points or more: each picture is placed at no more pixels an inch than that allows. The pictures
// print upright, but for a window too wide for that (the technological card).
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
    // The pictures in the order the text names them, as drawn.
    static const QRegularExpression named(QStringLiteral("\\]\\(([^)]+)\\)"));
    QList<QSize> drawn;
    for (auto it = named.globalMatch(manualText()); it.hasNext();)
        drawn << QImageReader(QDir(QStringLiteral(TRAP_MANUAL_PICTURES)).filePath(it.next().captured(1))).size();
    int pictures = 0;
    double textInches = 0;  // the widest an upright picture prints: the text's width
    QList<QSize> turned;
    for (const QString& row : rows.mid(2)) {  // under the header and its rule
        const QStringList cells = row.simplified().split(QLatin1Char(' '));
        ASSERT_GE(cells.size(), 14) << row.toStdString();
        const double ppi = std::max(cells[12].toDouble(), cells[13].toDouble());
        EXPECT_GE(typePixels / ppi * kPointsAnInch, kLeastPoints) << "page " << cells[0].toStdString() << ": " << ppi << " ppi";
        ASSERT_LT(pictures, drawn.size());
        const QSize printed(cells[3].toInt(), cells[4].toInt()), window = drawn[pictures];
        if (printed == window) textInches = std::max(textInches, window.width() / ppi);
        else if (printed == window.transposed()) turned << window;
        else ADD_FAILURE() << "page " << cells[0].toStdString() << ": a picture of " << printed.width() << " × " << printed.height();
        ++pictures;
    }
    EXPECT_EQ(pictures, drawn.size());
    // A picture is turned a quarter only where, upright across the text, its type would print
    // smaller than that.
    ASSERT_GT(textInches, 0) << "no picture prints upright";
    for (const QSize& window : turned)
        EXPECT_LT(typePixels / (window.width() / textInches) * kPointsAnInch, kLeastPoints) << window.width() << " × " << window.height();
}

}  // namespace
