#include "platform/files/dblock.h"

#include "support/killedchild.h"
#include "support/testsupport.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using State = files::DatabaseLock::State;

TEST(DatabaseLock, OneHolderAtATimeThroughARenameOfTheDatabase) {
    test::TempDir dir;
    const QString database = dir.file("trapev.mdb");
    QFile(database).open(QIODevice::WriteOnly);
    {
        const files::DatabaseLock first(database);
        ASSERT_EQ(first.state(), State::Held);
        EXPECT_EQ(first.database(), QFileInfo(database).absoluteFilePath());
        EXPECT_EQ(files::LockPath(database), dir.file(".trapev.mdb.lock"));
        // The database file is swapped, as a restore does: the hold stays.
        ASSERT_TRUE(QFile::rename(database, database + ".previous"));
        QFile(database).open(QIODevice::WriteOnly);
        EXPECT_EQ(files::DatabaseLock(database).state(), State::Busy);
    }
    EXPECT_FALSE(QFileInfo::exists(files::LockPath(database)));  // the last holder takes its file along
    EXPECT_EQ(files::DatabaseLock(database).state(), State::Held);
    EXPECT_EQ(files::DatabaseLock(dir.file("нет такой папки/trapev.mdb")).state(), State::Unavailable);
}

TEST(DatabaseLock, AKilledHolderLetsGoAndItsFileIsTakenAgain) {
    test::TempDir dir;
    const QString database = dir.file("trapev.mdb");
    const bool killed = test::killedWhenReady([&](int ready) {
        const files::DatabaseLock lock(database);
        if (lock.held() && write(ready, "x", 1) == 1)
            for (;;) pause();
    });
    ASSERT_TRUE(killed);
    EXPECT_TRUE(QFileInfo::exists(files::LockPath(database)));  // left by the kill
    EXPECT_EQ(files::DatabaseLock(database).state(), State::Held);
}

}  // namespace
