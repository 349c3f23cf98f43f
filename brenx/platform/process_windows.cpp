#include "brenx/platform/process_windows.h"

#include "brenx/platform/win32/process.h"
#include "tunnel/values.h"

namespace brenx {

QString command_text(const QString& program, const QStringList& arguments)
{
    QStringList parts{program};
    for (const QString& argument : arguments) {
        parts.append(argument.contains(' ') || argument.isEmpty() ? '"' + argument + '"' : argument);
    }
    return parts.join(' ');
}

CommandResult exit_failure(const QString& program, const QStringList& arguments, long exit_code,
                           const QString& error_output)
{
    QString description = command_text(program, arguments) + ": exit status " + QString::number(exit_code);
    const QString errors = QString::fromStdString(tunnel::without_keys(error_output.trimmed().toStdString()));
    if (!errors.isEmpty()) {
        description += ": " + errors;
    }
    return CommandResult::failure(description);
}

namespace {

// "YYYY/MM/DD hh:mm:ss ", the client's logger's date and time at the start of a line.
constexpr char LOGGER_DATE_SHAPE[] = "0000/00/00 00:00:00 ";
constexpr qsizetype LOGGER_DATE_LENGTH = sizeof LOGGER_DATE_SHAPE - 1;

bool starts_with_logger_date(QStringView line)
{
    const char* shape = LOGGER_DATE_SHAPE;
    if (line.size() < LOGGER_DATE_LENGTH) {
        return false;
    }
    for (qsizetype i = 0; i < LOGGER_DATE_LENGTH; ++i) {
        const bool digit_wanted = shape[i] == '0';
        const char16_t c = line[i].unicode();
        if (digit_wanted ? !(c >= u'0' && c <= u'9') : c != static_cast<char16_t>(shape[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

// Plain code rather than a regular expression: this runs on the threads client commands run on.
QString client_output_text(const std::string& bytes)
{
    const QString text = QString::fromUtf8(bytes.data(), static_cast<int>(bytes.size()));
    QString result;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        end = end < 0 ? text.size() : end + 1;
        QStringView line = QStringView(text).mid(start, end - start);
        if (starts_with_logger_date(line)) {
            line = line.mid(LOGGER_DATE_LENGTH);
        }
        result += line.toString();
        start = end;
    }
    return result;
}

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
