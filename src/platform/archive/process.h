#pragma once
// Running an outside program and waiting for its end while the windows stay alive.

#include <QString>
#include <QStringList>

class QProcess;

namespace archive {

// What RunAndWait gives when the program could not be started or did not end by itself.
inline constexpr int kProcessFailed = -1;

// Starts the program with its arguments (a list, never one command line), waits for its end
// while window events go on being processed, and returns its exit code; kProcessFailed when it
// could not start or was killed.
int RunAndWait(const QString& program, const QStringList& arguments);

// Waits for a started process: blocking, or with the event loop running. Returns its exit code;
// 0 for a process that was never started, kProcessFailed for one that was killed.
int WaitProcess(QProcess& process, bool blocking);

}  // namespace archive
