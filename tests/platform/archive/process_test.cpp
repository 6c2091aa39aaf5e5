/*
 * Runs short shell commands through RunAndWait, and processes started by the test itself through
 * WaitProcess, and compares the number that comes back with the exit code each command was given.
 */
#include "platform/archive/process.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

TEST(RunAndWait, GivesTheExitCodeOrTheFailureOfAStart) {
    EXPECT_EQ(archive::RunAndWait("/bin/sh", {"-c", "exit 3"}), 3);
    EXPECT_EQ(archive::RunAndWait("true", {}), 0);
    EXPECT_EQ(archive::RunAndWait("/nonexistent/program", {}), archive::kProcessFailed);
    // Arguments stay one each, blanks and quotes included.
    EXPECT_EQ(archive::RunAndWait("/bin/sh", {"-c", "test \"$1\" = 'a \"b\" c'", "sh", "a \"b\" c"}), 0);
}

TEST(RunAndWait, EventsAreDeliveredWhileItWaits) {
    bool delivered = false;
    // A queued call runs only when the event loop turns, so the flag is set only if the wait
    // processes events.
    QMetaObject::invokeMethod(qApp, [&] { delivered = true; }, Qt::QueuedConnection);
    EXPECT_EQ(archive::RunAndWait("/bin/sh", {"-c", "sleep 0.2; exit 4"}), 4);
    EXPECT_TRUE(delivered);
}

TEST(WaitProcess, AnEndedProcessGivesItsCodeAtOnceAndANeverStartedOneZero) {
    QProcess ended;
    ended.start("/bin/sh", {"-c", "exit 5"});
    // The process is over before WaitProcess sees it, so waiting for a finish still to come would
    // never end.
    ASSERT_TRUE(ended.waitForFinished(5000));
    EXPECT_EQ(archive::WaitProcess(ended, true), 5);
    QProcess running;
    running.start("/bin/sh", {"-c", "exit 6"});
    EXPECT_EQ(archive::WaitProcess(running, true), 6);
    QProcess never;
    EXPECT_EQ(archive::WaitProcess(never, false), 0);
}

}  // namespace
