#include "brenx/platform/desktop_entry_linux.h"

#include "brenx/platform/login_start.h"
#include "brenx/product.h"

#include <QHash>

#include <optional>

namespace brenx {

namespace {

const QByteArray MAIN_GROUP = "[Desktop Entry]";

// The escapes of a string value, applied after the Exec key's own quoting.
QString string_value(const QString& text)
{
    QString escaped;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\r':
            escaped += "\\r";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// The [Desktop Entry] group's keys with their values as written, or nothing when a line is neither blank,
// a comment, a group header nor a key of a group, or a key repeats within its group.
std::optional<QHash<QByteArray, QByteArray>> main_group(const QByteArray& text)
{
    QHash<QByteArray, QByteArray> keys;
    QByteArray group;
    bool seen_main = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        if (line.startsWith('[')) {
            if (!line.endsWith(']') || (line == MAIN_GROUP && seen_main)) {
                return std::nullopt;
            }
            group = line;
            seen_main = seen_main || group == MAIN_GROUP;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (group.isEmpty() || equals <= 0) {
            return std::nullopt;
        }
        if (group != MAIN_GROUP) {
            continue;
        }
        const QByteArray key = line.left(equals).trimmed();
        if (keys.contains(key)) {
            return std::nullopt;
        }
        keys.insert(key, line.mid(equals + 1).trimmed());
    }
    if (!seen_main) {
        return std::nullopt;
    }
    return keys;
}

} // namespace

QString exec_argument(const QString& argument)
{
    QString quoted = "\"";
    for (const QChar c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        quoted += c == '%' ? QString("%%") : QString(c);
    }
    return string_value(quoted + '"');
}

QByteArray autostart_entry(const QString& program, const QString& icon)
{
    QString text = "[Desktop Entry]\n"
                   "Type=Application\n"
                   "Name=" + string_value(QString::fromUtf8(product::NAME)) + "\n"
                   "Exec=" + exec_argument(program) + " " + MINIMIZED_ARGUMENT + "\n"
                   "TryExec=" + string_value(program) + "\n";
    if (!icon.isEmpty()) {
        text += "Icon=" + string_value(icon) + "\n";
    }
    text += "X-GNOME-Autostart-enabled=true\n";
    return text.toUtf8();
}

bool autostart_enabled(const QByteArray& text)
{
    // GLib, which reads the entries of GNOME's session, takes 1 and 0 for true and false as well.
    const std::optional<QHash<QByteArray, QByteArray>> keys = main_group(text);
    if (!keys) {
        return false;
    }
    const QByteArray hidden = keys->value("Hidden");
    const QByteArray enabled = keys->value("X-GNOME-Autostart-enabled");
    return hidden != "true" && hidden != "1" && enabled != "false" && enabled != "0";
}

} // namespace brenx
