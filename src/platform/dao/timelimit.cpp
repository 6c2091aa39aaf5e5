#include "platform/dao/timelimit.h"

#include <QDateTime>

#include <sqlite3.h>

namespace dao {
namespace {

// The engine asks the handler after this many of its steps: often enough to stop within a
// fraction of a second, seldom enough to cost nothing measurable.
constexpr int kStepsBetweenChecks = 10000;

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

}  // namespace

StatementTimeLimit::StatementTimeLimit(Database& db, qint64 limitMs) : db_(db.handle()), limitMs_(limitMs) {
    restart();
    sqlite3_progress_handler(db_, kStepsBetweenChecks, &StatementTimeLimit::check, this);
}

StatementTimeLimit::~StatementTimeLimit() { sqlite3_progress_handler(db_, 0, nullptr, nullptr); }

void StatementTimeLimit::restart() { startedMs_ = nowMs(); }

int StatementTimeLimit::check(void* self) {
    const auto* limit = static_cast<const StatementTimeLimit*>(self);
    return nowMs() - limit->startedMs_ > limit->limitMs_ ? 1 : 0;
}

}  // namespace dao
