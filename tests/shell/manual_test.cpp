// The user manual the build writes: its menu paths are the main menu's, the PDF reads back with
// its contents and the pages they name, and the help command hands that file to the desktop.
#include "manual.h"
#include "shell/help.h"
#include "shell/mainmenu.h"
#include "shell/mainmenu_commands.h"
#include "shellfixture.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString manualText() {
    QFile f(QStringLiteral(TRAP_MANUAL_SOURCE));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// A caption as the menu shows it: without its access key's "&" or trailing blanks.
QString shownCaption(const char16_t* caption) { return QString::fromUtf16(caption).remove(QLatin1Char('&')).trimmed(); }

// Some captions carry Latin letters in place of the Cyrillic ones that look the same: a reader
// cannot tell them apart, so neither does the comparison.
QString asRead(QString text) {
    static const QString latin = QStringLiteral("aceopxyACEHKMOPTXB"), cyrillic = QStringLiteral("асеорхуАСЕНКМОРТХВ");
    for (qsizetype i = 0; i < latin.size(); ++i) text.replace(latin[i], cyrillic[i]);
    return text;
}

// Whether the captions lead from the menu bar to a menu or item shown there.
bool menuHasPath(const QStringList& path) {
    std::string menu;  // the menu bar
    for (const QString& caption : path) {
        const shell::MenuItemRow* found = nullptr;
        for (const shell::MenuItemRow& row : shell::MainMenuItems())
            if (menu == row.menu && !(row.state & shell::Hidden) && asRead(shownCaption(row.caption)) == asRead(caption))
                found = &row;
        if (!found) return false;
        menu = found->name;
    }
    return true;
}

TEST(UserManualText, EveryMenuPathItNamesIsInTheMainMenu) {
    const QString text = manualText();
    ASSERT_FALSE(text.isEmpty());
    const QList<QStringList> paths = manual::MenuPathsIn(text);
    QSet<QString> menusNamed;
    for (const QStringList& path : paths) {
        EXPECT_TRUE(menuHasPath(path)) << path.join(QStringLiteral(" → ")).toStdString();
        menusNamed.insert(path.front());
    }
    // Each menu of the bar that a user works with is explained.
    for (const shell::MenuItemRow& row : shell::MainMenuItems()) {
        if (*row.menu != '\0' || (row.state & shell::Hidden)) continue;
        EXPECT_TRUE(menusNamed.contains(shownCaption(row.caption))) << shownCaption(row.caption).toStdString();
    }
}

TEST(UserManualText, PathsAreReadFromGuillemetsWithArrows) {
    const QList<QStringList> paths = manual::MenuPathsIn(QStringLiteral(
        "Откройте «Справочники → Продукты → Продукты», затем кнопку «Печать»; «Склад →Операции → Приход»."));
    ASSERT_EQ(paths.size(), 2);
    EXPECT_EQ(paths[0], (QStringList{"Справочники", "Продукты", "Продукты"}));
    EXPECT_EQ(paths[1], (QStringList{"Склад", "Операции", "Приход"}));
    EXPECT_FALSE(menuHasPath({"Справочники", "Продукты", "Блюда"}));
    EXPECT_TRUE(menuHasPath({"Файл", "Восстановить со съемного диска"}));
}

QString squeezed(QString text) { return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")); }

TEST(UserManualPdf, ReadsBackWithItsContentsAndTheMenuPaths) {
    const test::RenderedPdf pdf = test::readPdf(QStringLiteral(TRAP_BUILT_MANUAL));
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    EXPECT_GE(pdf.pages, 20);
    EXPECT_FALSE(pdf.landscape);
    ASSERT_EQ(pdf.pageTexts.size(), pdf.pages);
    EXPECT_TRUE(pdf.pageTexts[0].contains(QStringLiteral("Руководство пользователя")));
    // The title page holds the title alone: no text of the contents hides under its foot.
    EXPECT_FALSE(pdf.pageTexts[0].contains(QStringLiteral("Содержание")));

    // The contents give each chapter's page; the chapter's title heads that page, whose foot
    // carries its number.
    ASSERT_TRUE(pdf.pageTexts[1].contains(QStringLiteral("Содержание")));
    static const QRegularExpression entry(QStringLiteral("^ *(\\d+\\. .*\\S) {2,}(\\d+) *$"), QRegularExpression::MultilineOption);
    int chapters = 0;
    for (auto it = entry.globalMatch(pdf.pageTexts[1]); it.hasNext();) {
        const auto m = it.next();
        const int page = m.captured(2).toInt();
        ASSERT_GE(page, 3) << m.captured(0).toStdString();
        ASSERT_LE(page, pdf.pages) << m.captured(0).toStdString();
        const QString onPage = pdf.pageTexts[page - 1];
        EXPECT_TRUE(squeezed(onPage).trimmed().startsWith(squeezed(m.captured(1)))) << m.captured(1).toStdString();
        const QStringList lines = onPage.trimmed().split(QLatin1Char('\n'));
        EXPECT_EQ(lines.back().trimmed(), QString::number(page)) << m.captured(1).toStdString();
        ++chapters;
    }
    EXPECT_GE(chapters, 10);

    // Read as a whole: a line may end inside a path, or break a word at its hyphen.
    const auto joined = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("[\\s-]"))); };
    const QString text = joined(pdf.flowText);
    for (const QStringList& path : manual::MenuPathsIn(manualText())) {
        const QString named = QStringLiteral("«") + path.join(QStringLiteral(" → ")) + QStringLiteral("»");
        EXPECT_TRUE(text.contains(joined(named))) << named.toStdString();
    }
}

TEST(UserManualPdf, TheHelpCommandHandsTheBuiltFileToTheDesktop) {
    shelltest::ProgramFolder folder;
    ASSERT_TRUE(QFile::copy(QStringLiteral(TRAP_BUILT_MANUAL), folder.file("Руководство пользователя.pdf")));
    QStringList opened;
    bool viewerThere = true;
    files::setDesktopOpeningEnabled(true);
    files::setDesktopOpener([&](const QString& path) {
        opened << path;
        return viewerThere;
    });
    shell::mnuHelpManual_Click();
    EXPECT_EQ(opened, QStringList{folder.file("Руководство пользователя.pdf")});
    EXPECT_TRUE(test::messages().shown.empty());

    // No program for PDF files: the user is told how to open it.
    viewerThere = false;
    shell::OpenUserManual();
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().lastText(),
              "Не удается открыть Руководство пользователя. Возможно, на этом компьютере не установлена программа для "
              "просмотра файлов PDF. Установите ее (например, Evince или Okular) или откройте руководство любой "
              "программой просмотра PDF: " + folder.file("Руководство пользователя.pdf"));
    files::setDesktopOpener({});
    files::setDesktopOpeningEnabled(false);
}

}  // namespace
