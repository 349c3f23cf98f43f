#include "brenx/platform/process.h"

#include "brenx/platform/win32/process.h"

namespace brenx {

namespace {

std::vector<std::wstring> wide(const QStringList& arguments)
{
    std::vector<std::wstring> result;
    for (const QString& argument : arguments) {
        result.push_back(argument.toStdWString());
    }
    return result;
}

CommandResult start_failure(const QString& program, const QStringList& arguments, unsigned long error)
{
    return CommandResult::failure(command_text(program, arguments) + ": "
                                  + QString::fromStdWString(win32::error_text(error)));
}

} // namespace

CommandResult run_program(const QString& program, const QStringList& arguments)
{
    const win32::ProcessOutcome outcome = win32::run_hidden(program.toStdWString(), wide(arguments));
    if (!outcome.started) {
        return start_failure(program, arguments, outcome.start_error);
    }
    if (outcome.exit_code != 0) {
        return exit_failure(program, arguments, static_cast<long>(outcome.exit_code),
                            QString::fromLocal8Bit(outcome.errors.c_str()));
    }
    return CommandResult::success(QString::fromLocal8Bit(outcome.output.c_str()));
}

CommandResult start_program(const QString& program, const QStringList& arguments)
{
    unsigned long error = 0;
    if (!win32::start_hidden(program.toStdWString(), wide(arguments), &error)) {
        return start_failure(program, arguments, error);
    }
    return CommandResult::success();
}

} // namespace brenx
