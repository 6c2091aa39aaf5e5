#pragma once
// The hold of one running program on a database: a lock on a small hidden file beside the
// database, not on the database file itself, so that it stays while a restore puts another file
// in the database's place and while no connection is open. The system lets it go when the
// holder ends in any way, a crash or a kill included.

#include <QString>

namespace files {

// The lock file of the database at path: beside the file it names (its links followed), hidden.
QString LockPath(const QString& database);

class DatabaseLock {
public:
    enum class State {
        Held,         // this holder alone has the database
        Busy,         // another holder has it
        Unchecked,    // a lock file stands there that may not be opened: whether it is held is unknown
        Unavailable,  // no lock file can be made there (a missing or read-only folder)
    };

    DatabaseLock() = default;
    // Tries to take the lock of the database at path, without waiting. Every spelling of one file
    // (a link to it included) takes the one lock.
    explicit DatabaseLock(const QString& database);
    // Lets the lock go and removes its file.
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    State state() const { return state_; }
    bool held() const { return state_ == State::Held; }
    // The database it was taken for, as files::RealPath gives it.
    const QString& database() const { return database_; }

private:
    QString database_;
    // Named as the lock is taken: the lock may be let go as the program ends, when the library
    // that names files may already be gone.
    QByteArray lockFile_;
    State state_ = State::Unavailable;
    int fd_ = -1;
    long long owner_ = 0;  // the process that took it
};

}  // namespace files
