/*
 * Checks the search for a collection package in the folder "Примеры" under the program folder.
 * With its first argument true, FindCollectionPackage returns the path of the first package whose
 * title fits; with false it joins the titles of the packages and leaves their second texts to be
 * fetched by CollectionSecondTexts. The second argument adds a check of the document's structure.
 * Each test writes small real zip files into a temporary program folder, then compares the result
 * with the messages shown.
 */
#include "newdatabase/packages.h"

#include "platform/files/folders.h"
#include "platform/ui/status.h"
#include "samples.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using newdatabase::FindCollectionPackage;

// The program folder exists from the start, but "Примеры" does not: it appears with the first
// addPackage() or an explicit mkpath, which lets the first test see it missing.
class CollectionPackages : public ::testing::Test {
protected:
    void SetUp() override { files::setProgramFolder(root.path()); }
    // The program folder is a global setting, so it is reset here to keep a later test from
    // inheriting this one's path.
    void TearDown() override { files::setProgramFolder({}); }
    // Shares its name with the samples namespace. Writing samples:: still reaches the namespace,
    // because name look-up before :: passes over functions.
    QString samples() const { return root.file("Примеры"); }
    // A package in "Примеры" holding one collection document made with these options.
    QString addPackage(const QString& name, const samples::DocumentOptions& options) {
        QDir().mkpath(samples());
        const QString path = QDir(samples()).filePath(name);
        // EXPECT and not ASSERT, since the latter can only be used in a function returning void.
        EXPECT_TRUE(samples::writeZip(path, {{"Сборник_178.xml", samples::collectionDocument(options)}}));
        return path;
    }
    static samples::DocumentOptions titled(const QString& title, const QString& second = "второй") {
        samples::DocumentOptions o;
        o.title = title;
        o.secondText = second;
        o.plans = false;
        return o;
    }
    test::TempDir root;
};

TEST_F(CollectionPackages, NoFolderOrNoPackageIsToldAndGivesNothing) {
    EXPECT_EQ(FindCollectionPackage(true, false), "");
    EXPECT_EQ(test::messages().lastText(), "Не найдена папка Примеры.");
    EXPECT_EQ(test::messages().shown.back().icon, ui::Critical);
    QDir().mkpath(samples());
    // A folder holding only an empty file gives the second message, not the one about a missing
    // folder.
    QFile upper(QDir(samples()).filePath("ПАКЕТ.ZIP"));
    ASSERT_TRUE(upper.open(QIODevice::WriteOnly));
    upper.close();
    EXPECT_EQ(FindCollectionPackage(true, false), "");
    EXPECT_EQ(test::messages().lastText(), "В папке \"Примеры\" нет ни одного подходящего файла!");
}

TEST_F(CollectionPackages, FindModeTakesTheFirstPackageWhoseTitleMatchesExactly) {
    // Four near misses, each wrong in one way: a longer title, a title that lacks the capital
    // letter of the city, another root element, no XML declaration. None may be returned, and none
    // causes a message.
    addPackage("a1.zip", titled("178 блюд, мет. указания, Москва, 2007"));
    addPackage("a2.zip", titled("178 блюд, мет. указания, москва"));
    samples::DocumentOptions wrongRoot = titled(samples::kCollectionTitle);
    wrongRoot.root = "entity";
    addPackage("a3.zip", wrongRoot);
    samples::DocumentOptions noDeclaration = titled(samples::kCollectionTitle);
    noDeclaration.declaration = false;
    addPackage("a4.zip", noDeclaration);
    EXPECT_EQ(FindCollectionPackage(true, false), "");
    const QString first = addPackage("b.zip", titled("178 блюд, мет. указания, Москва"));
    // Both b.zip and c.zip are offered to the second search, and the one that comes first by name
    // is returned.
    addPackage("c.zip", titled(samples::kCollectionTitle));
    EXPECT_EQ(FindCollectionPackage(true, false), first);
    EXPECT_TRUE(test::messages().shown.empty());
}

TEST_F(CollectionPackages, TheStructureCheckRefusesARootWithoutAttributes) {
    samples::DocumentOptions bare = titled(samples::kCollectionTitle);
    bare.rootAttribute = false;
    const QString path = addPackage("a.zip", bare);
    // Without the structure check the same package is accepted and gives its title, so the refusal
    // below comes from that check alone.
    EXPECT_EQ(newdatabase::CheckIdealMenuZip(path, false, false), samples::kCollectionTitle);
    EXPECT_TRUE(test::messages().shown.empty());
    EXPECT_EQ(FindCollectionPackage(true, true), "");
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().lastText(), "Структура выбранного файла не соответствует файлу идеального меню. "
                                           "Выберите, пожалуйста, файл Menu_deti_3-7.zip");
    EXPECT_EQ(test::messages().shown.back().icon, ui::Exclamation);
    EXPECT_EQ(ui::statusText(), "Импорт идеального меню не выполнен");
}

TEST_F(CollectionPackages, ListModeJoinsTheTitlesAndKeepsTheSecondTexts) {
    addPackage("a.zip", titled("Первый", "один"));
    addPackage("b.zip", titled("", "пропущен"));
    addPackage("c.zip", titled("Третий", ""));
    // b.zip has no title and drops out together with its second text. The empty second text of
    // c.zip is kept, so that both lists stay in step: entry 1 is "Третий" with "".
    EXPECT_EQ(FindCollectionPackage(false, false), "Первый***/Третий");
    EXPECT_EQ(newdatabase::CollectionSecondTexts(), QStringList({"один", ""}));
}

}  // namespace
