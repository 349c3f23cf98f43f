/*
 * Makes the texts that describe client commands and their results. exit_failure puts the command
 * line from command_text before the exit status and adds the error output once it has passed
 * through without_keys; client_output_text walks through output line by line and cuts off the
 * logger's date where a line starts with one.
 */
#include "brenx/platform/process.h"

#include "brenx/core/hidden_keys.h"

namespace brenx {

QString command_text(const QString& program, const QStringList& arguments)
{
    QStringList parts{program};
    for (const QString& argument : arguments) {
        // The quotes make empty arguments and those with spaces visible: "a b" and an empty one
        // after prog read prog "a b" "". Quotes inside an argument are not escaped, so the line is
        // for reading, not for running.
        parts.append(argument.contains(' ') || argument.isEmpty() ? '"' + argument + '"' : argument);
    }
    return parts.join(' ');
}

CommandResult exit_failure(const QString& program, const QStringList& arguments, long exit_code,
                           const QString& error_output)
{
    QString description = command_text(program, arguments) + ": exit status " + QString::number(exit_code);
    const QString errors = without_keys(error_output.trimmed());
    if (!errors.isEmpty()) {
        description += ": " + errors;
    }
    return CommandResult::failure(description);
}

namespace {

// "YYYY/MM/DD hh:mm:ss ", the client's logger's date and time at the start of a line.
constexpr char LOGGER_DATE_SHAPE[] = "0000/00/00 00:00:00 ";
// sizeof counts the terminating zero too: 21 - 1 = 20.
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
        // A 0 in the shape stands for any ASCII digit, every other character for itself. Only the
        // form is compared, so month 99 matches too.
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
        // The newline stays with its line: "a\nb" is cut into 0 to 2 and 2 to 3, the last line
        // ending with the text.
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

} // namespace brenx
