/*
 * Runs an outside program to its end and turns the outcome into one exit code, waiting either by
 * blocking or in a local event loop.
 */
#include "platform/archive/process.h"

#include <QEventLoop>
#include <QProcess>

namespace archive {
namespace {

int endCode(const QProcess& process) {
    return process.exitStatus() == QProcess::CrashExit ? kProcessFailed : process.exitCode();
}

}  // namespace

int WaitProcess(QProcess& process, bool blocking) {
    if (process.state() == QProcess::NotRunning) return endCode(process);
    if (blocking) {
        process.waitForFinished(-1);
        return endCode(process);
    }
    // The end is reported through the event loop, so other windows keep working meanwhile.
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // A process that fails to start never emits finished, so this handler has to end the loop.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError) {
        if (process.state() == QProcess::NotRunning) loop.quit();
    });
    // The state is checked again because a process that has already ended sends no further signal,
    // and the loop would never quit.
    if (process.state() != QProcess::NotRunning) loop.exec();
    return endCode(process);
}

int RunAndWait(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.start();
    if (!process.waitForStarted(-1)) return kProcessFailed;
    return WaitProcess(process, false);
}

}  // namespace archive
