/*
 * Runs a program to its end, blocking the calling thread, and turns the way it ended into a
 * success with its output or a described failure.
 */
#include "brenx/platform/process.h"

#include <QProcess>

namespace brenx {

CommandResult run_program(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // -1 waits without a time limit.
    if (!process.waitForStarted(-1)) {
        return CommandResult::failure(command_text(program, arguments) + ": " + process.errorString());
    }
    process.waitForFinished(-1);
    // Checked before the exit code, which means nothing after a crash.
    if (process.exitStatus() != QProcess::NormalExit) {
        return CommandResult::failure(command_text(program, arguments) + ": " + process.errorString());
    }
    if (process.exitCode() != 0) {
        return exit_failure(program, arguments, process.exitCode(), QString::fromUtf8(process.readAllStandardError()));
    }
    return CommandResult::success(QString::fromUtf8(process.readAllStandardOutput()));
}

} // namespace brenx
