#include "brenx/platform/process.h"

#include <QRegularExpression>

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
    const QString errors = without_keys(error_output.trimmed());
    if (!errors.isEmpty()) {
        description += ": " + errors;
    }
    return CommandResult::failure(description);
}

QString client_output_text(const std::string& bytes)
{
    static const QRegularExpression logger_prefix("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d ",
                                                  QRegularExpression::MultilineOption);
    return QString::fromUtf8(bytes.data(), static_cast<int>(bytes.size())).remove(logger_prefix);
}

QString without_keys(const QString& text)
{
    // A WireGuard key: 32 bytes in base64, whose 43rd character carries only 4 bits.
    static const QRegularExpression key("[A-Za-z0-9+/]{42}[AEIMQUYcgkosw048]=");
    QString result = text;
    return result.replace(key, "(key hidden)");
}

} // namespace brenx
