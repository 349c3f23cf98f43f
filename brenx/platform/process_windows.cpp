#include "brenx/platform/process.h"

#include "brenx/platform/win32/process.h"

namespace brenx {

namespace {

// The client's commands return in seconds; one that waits this long is stuck (its install waits, without
// a limit of its own, for every handle of an old service of the same name to close).
constexpr unsigned long CLIENT_TIME_LIMIT_MS = 60'000;

std::vector<std::wstring> wide(const QStringList& arguments)
{
    std::vector<std::wstring> result;
    for (const QString& argument : arguments) {
        result.push_back(argument.toStdWString());
    }
    return result;
}

} // namespace

CommandResult run_program(const QString& program, const QStringList& arguments)
{
    const win32::ProcessOutcome outcome
        = win32::run_hidden(program.toStdWString(), wide(arguments), CLIENT_TIME_LIMIT_MS);
    if (!outcome.started) {
        return CommandResult::failure(command_text(program, arguments) + ": "
                                      + QString::fromStdWString(win32::error_text(outcome.start_error)));
    }
    if (outcome.timed_out) {
        return CommandResult::failure(command_text(program, arguments) + ": did not end within "
                                      + QString::number(CLIENT_TIME_LIMIT_MS / 1000) + " s");
    }
    if (outcome.exit_code != 0) {
        return exit_failure(program, arguments, static_cast<long>(outcome.exit_code),
                            client_output_text(outcome.errors));
    }
    return CommandResult::success(client_output_text(outcome.output));
}

} // namespace brenx
