#include "platform/files/dblock.h"

#include "platform/files/dbfiles.h"

#include "support/killedchild.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

#include <gtest/gtest.h>
#include <sys/wait.h>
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

// A holder of another account, in a process of its own: it takes the lock as it starts and
// keeps it until it is let go. Run by root, the process takes on the user "nobody"; run by
// another user, it stays that user, and the rights the test takes from the lock file stand in
// for another account's.
class HolderOfAnotherAccount {
public:
    explicit HolderOfAnotherAccount(const QString& database) {
        if (::pipe(told_) != 0 || ::pipe(letGo_) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(told_[0]);
            ::close(letGo_[1]);
            if (test::withoutRootsRights()) {
                const files::DatabaseLock lock(database);
                const char state = char(lock.state());
                char byte = 0;
                if (::write(told_[1], &state, 1) == 1) while (::read(letGo_[0], &byte, 1) > 0) {}
            }
            ::_exit(0);
        }
        ::close(told_[1]);
        ::close(letGo_[0]);
        char state = 0;
        if (pid_ > 0 && ::read(told_[0], &state, 1) == 1) state_ = State(state);
    }
    ~HolderOfAnotherAccount() { letGo(); }
    HolderOfAnotherAccount(const HolderOfAnotherAccount&) = delete;
    HolderOfAnotherAccount& operator=(const HolderOfAnotherAccount&) = delete;

    std::optional<State> state() const { return state_; }
    // Lets the lock go and waits for the process to end.
    void letGo() {
        if (pid_ <= 0) return;
        ::close(letGo_[1]);
        ::close(told_[0]);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    int told_[2] = {-1, -1};
    int letGo_[2] = {-1, -1};
    pid_t pid_ = -1;
    std::optional<State> state_;
};

constexpr QFile::Permissions kEveryone = QFile::Permissions(0x7777);
// A lock file made by another account: its owner alone may write it (no one may, for a user
// without root's rights, so that the test stands for the case there too).
constexpr QFile::Permissions kReadOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;

TEST(DatabaseLock, ALockFileOfAnotherAccountIsHeldThroughReadingAndOneThatCannotBeReadIsUnchecked) {
    test::TempDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), kEveryone));  // a folder both accounts work in
    const QString database = dir.file("trapev.mdb");
    const QString lockFile = files::LockPath(database);

    {
        SCOPED_TRACE("held by this account");
        const files::DatabaseLock mine(database);
        ASSERT_TRUE(mine.held());
        ASSERT_TRUE(QFile::setPermissions(lockFile, kReadOnly));
        EXPECT_EQ(HolderOfAnotherAccount(database).state(), State::Busy);
    }
    {
        SCOPED_TRACE("left by this account, taken by the other");
        QFile(lockFile).open(QIODevice::WriteOnly);
        ASSERT_TRUE(QFile::setPermissions(lockFile, kReadOnly));
        HolderOfAnotherAccount other(database);
        EXPECT_EQ(other.state(), State::Held);
        EXPECT_EQ(files::DatabaseLock(database).state(), State::Busy);
        other.letGo();
        EXPECT_FALSE(QFileInfo::exists(lockFile));  // its holder removed it as it let go
        EXPECT_EQ(files::DatabaseLock(database).state(), State::Held);
    }
    {
        SCOPED_TRACE("a lock file the other may not even read");
        QFile(lockFile).open(QIODevice::WriteOnly);
        ASSERT_TRUE(QFile::setPermissions(lockFile, {}));
        EXPECT_EQ(HolderOfAnotherAccount(database).state(), State::Unchecked);
        EXPECT_TRUE(QFileInfo::exists(lockFile));
    }
}

TEST(DatabaseLock, EverySpellingOfOneFileTakesOneLock) {
    test::TempDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("база"));
    const QString database = dir.file("база/trapev.mdb");
    QFile(database).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(database, dir.file("ссылка.mdb")));
    ASSERT_TRUE(QFile::link(dir.file("база"), dir.file("папка")));
    ASSERT_TRUE(QFile::link("ссылка.mdb", dir.file("ссылка на ссылку.mdb")));  // a relative link to a link

    const files::DatabaseLock first(dir.file("ссылка на ссылку.mdb"));
    ASSERT_TRUE(first.held());
    EXPECT_EQ(first.database(), QFileInfo(database).canonicalFilePath());
    for (const char* spelling : {"база/trapev.mdb", "папка/trapev.mdb", "папка/../база/./trapev.mdb", "ссылка.mdb"}) {
        SCOPED_TRACE(spelling);
        EXPECT_EQ(files::DatabaseLock(dir.file(spelling)).state(), State::Busy);
        EXPECT_EQ(files::LockPath(dir.file(spelling)), QFileInfo(dir.file("база")).canonicalFilePath() + "/.trapev.mdb.lock");
    }
    EXPECT_FALSE(QFileInfo::exists(dir.file(".ссылка.mdb.lock")));
}

}  // namespace
