/*
 * Checks where the folder functions point under two settings: an installed program, whose written
 * files belong in the user's home, and a single chosen folder that holds everything. The folder
 * functions take no arguments and answer from what setProgramFolder last set, so each test sets it
 * before asking and passes an empty value at the end.
 */
#include "platform/files/folders.h"

#include "support/scratchhome.h"
#include "support/testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

QStringList everythingUnder(const QString& folder) {
    QStringList found;
    // Hidden entries have to be asked for: folders such as .local and .cache begin with a dot, and
    // without them the check for an untouched home in the last test would miss what was made
    // there.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) found << it.next();
    return found;
}

// The program folder of an installed program, with what it ships, and the user's folders of a
// new account.
class UserFolders : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(program.file("Шаблоны"));
        // The Desktop argument is what sends written files to the user's home;
        // ScratchProgramFolder leaves it out and gets every folder inside the one it names.
        files::setProgramFolder(program.path(), files::UserFolders::Desktop);
    }
    void TearDown() override { files::setProgramFolder({}); }
    test::TempDir program;
    test::ScratchHome home;
};

TEST_F(UserFolders, WhatTheProgramWritesGoesToTheUsersFoldersMadeOnFirstUse) {
    // Listed before a folder function runs, so that the comparison at the end shows whatever the
    // calls added to the program folder.
    const QStringList shipped = everythingUnder(program.path());
    struct Case {
        const char* what;
        QString (*folder)();
        const char* expected;  // under the home folder
    };
    const Case cases[] = {
        {"the data folder", files::dataFolder, ".local/share/trapevik"},
        {"the printouts", files::documentsFolder, "Documents/Трапевик"},
        {"the archive", files::archiveFolder, ".local/share/trapevik/Архив"},
        {"the work folder", files::tempFolder, ".cache/trapevik/Tempp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = c.folder();
        EXPECT_EQ(folder, home.file(QString::fromUtf8(c.expected)));
        EXPECT_TRUE(QFileInfo(folder).isDir());
    }
    EXPECT_EQ(files::tempFolderPath(), files::tempFolder());
    EXPECT_EQ(files::defaultDatabasePath(), home.file(".local/share/trapevik/trapev.mdb"));
    EXPECT_EQ(files::programFolderDatabasePath(), program.file("trapev.mdb"));
    // The lists are compared item by item, so the order of the folders counts too.
    EXPECT_EQ(files::workingFolderPaths(),
              QStringList({home.file(".local/share/trapevik/Архив"), home.file("Documents/Трапевик"),
                           home.file(".local/share/trapevik/Импорт"), home.file(".local/share/trapevik/Экспорт")}));
    EXPECT_EQ(files::templatesFolder(), program.file("Шаблоны"));
    EXPECT_EQ(everythingUnder(program.path()), shipped);  // the program folder is only read
}

TEST_F(UserFolders, ThePrintoutsFollowTheDocumentsFolderTheDesktopNames) {
    QDir().mkpath(home.file(".config"));
    QFile dirs(home.file(".config/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    // $HOME goes into the file as written; the expected path comes out only if the reader puts the
    // home folder in its place.
    dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n");
    dirs.close();
    EXPECT_EQ(files::documentsFolder(), home.file("Документы/Трапевик"));
}

TEST_F(UserFolders, APrintoutsFolderThatCannotBeMadeLeavesTheDocumentsFolderItself) {
    QDir().mkpath(home.file("Documents"));
    // A plain file takes the name the folder needs, so the folder cannot be made.
    QFile blocking(home.file("Documents/Трапевик"));
    ASSERT_TRUE(blocking.open(QIODevice::WriteOnly));
    blocking.close();
    EXPECT_EQ(files::documentsFolder(), home.file("Documents"));
}

TEST(ScratchProgramFolder, TestsKeepEveryFolderInTheFolderTheyChose) {
    test::TempDir dir;
    test::ScratchHome home;
    files::setProgramFolder(dir.path());
    EXPECT_EQ(files::dataFolder(), dir.path());
    EXPECT_EQ(files::defaultDatabasePath(), dir.file("trapev.mdb"));
    EXPECT_EQ(files::programFolderDatabasePath(), dir.file("trapev.mdb"));
    EXPECT_EQ(files::documentsFolder(), dir.file("Документы"));
    EXPECT_EQ(files::archiveFolder(), dir.file("Архив"));
    EXPECT_EQ(files::tempFolder(), dir.file("Tempp"));
    files::setProgramFolder({});
    // Looked at after the folder calls, so that a folder one of them made in the home would show.
    EXPECT_TRUE(everythingUnder(home.path()).isEmpty());
}

}  // namespace
