#include "brenx/platform/process.h"

#include <QProcess>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace brenx {

namespace {

QString command_text(const QString& program, const QStringList& arguments)
{
    QStringList parts{program};
    for (const QString& argument : arguments) {
        parts.append(argument.contains(' ') || argument.isEmpty() ? '"' + argument + '"' : argument);
    }
    return parts.join(' ');
}

void hide_console_window(QProcess& process)
{
#ifdef Q_OS_WIN
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments* arguments) { arguments->flags |= CREATE_NO_WINDOW; });
#else
    Q_UNUSED(process);
#endif
}

} // namespace

QString without_keys(const QString& text)
{
    static const QRegularExpression key("[A-Za-z0-9+/]{42}[AEIMQUYcgkosw048]=");
    QString result = text;
    return result.replace(key, "(key hidden)");
}

CommandResult run_program(const QString& program, const QStringList& arguments)
{
    QProcess process;
    hide_console_window(process);
    process.start(program, arguments);
    const QString command = command_text(program, arguments);
    if (!process.waitForStarted(-1)) {
        return CommandResult::failure(command + ": " + process.errorString());
    }
    process.waitForFinished(-1);
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    if (process.exitStatus() != QProcess::NormalExit) {
        return CommandResult::failure(command + ": " + process.errorString());
    }
    if (process.exitCode() != 0) {
        const QString errors = without_keys(QString::fromUtf8(process.readAllStandardError()).trimmed());
        QString description = command + ": exit status " + QString::number(process.exitCode());
        if (!errors.isEmpty()) {
            description += ": " + errors;
        }
        return CommandResult::failure(description);
    }
    return CommandResult::success(output);
}

CommandResult start_program(const QString& program, const QStringList& arguments)
{
    if (!QProcess::startDetached(program, arguments)) {
        return CommandResult::failure(command_text(program, arguments) + ": could not be started");
    }
    return CommandResult::success();
}

} // namespace brenx
