#pragma once

#include "platform/dao/dao.h"

namespace dao {

// Ends a statement of the connection that runs past a time limit while the guard lives: it
// fails as interrupted. Work on a file of unknown making thus cannot hang the program.
class StatementTimeLimit {
public:
    StatementTimeLimit(Database& db, qint64 limitMs);
    ~StatementTimeLimit();
    // Starts the limit anew, for the next stage of the work.
    void restart();
    StatementTimeLimit(const StatementTimeLimit&) = delete;
    StatementTimeLimit& operator=(const StatementTimeLimit&) = delete;

private:
    static int check(void* self);
    sqlite3* db_;
    qint64 limitMs_;
    qint64 startedMs_ = 0;
};

}  // namespace dao
