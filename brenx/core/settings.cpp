/*
 * Turns the program's settings into a small text file in the data folder and back. Loading passes
 * the bytes through a strict parser that hands each line to a per-key check, and one bad line
 * rejects the whole file, which is then overwritten with the defaults. Saving writes every key in
 * a fixed order that the parser accepts. A change is a load, an edit in memory and a save only if
 * the values differ, so no settings are kept here between calls.
 */
#include "brenx/core/settings.h"

#include "brenx/core/configuration_store.h"
#include "brenx/core/data_folder.h"
#include "brenx/core/diagnostics.h"
#include "brenx/core/recent_tunnels.h"
#include "brenx/core/tunnel_name.h"
#include "vantrel/file_io.h"

#include <QList>

#include <system_error>

namespace brenx {

namespace {

const QByteArray HEADER = "[BRENX]";
// A renamed or dropped key makes files that still hold the old one fail in apply_entry, and the
// user then loses all settings, not just that one.
const QByteArray RECONNECT_KEY = "reconnect_last_tunnel";
const QByteArray NOTIFICATIONS_KEY = "notifications";
const QByteArray LAST_TUNNEL_KEY = "last_tunnel";
const QByteArray RECENT_TUNNELS_KEY = "recent_tunnels";
// Tunnel names hold no comma.
constexpr char RECENT_SEPARATOR = ',';
// Far above what the keys take; more is no file of ours.
constexpr std::size_t MAX_SETTINGS_BYTES = 4096;

std::optional<bool> parse_flag(const QByteArray& value)
{
    if (value == "true") {
        return true;
    }
    if (value == "false") {
        return false;
    }
    return std::nullopt;
}

// A file name the program could have remembered: a configuration file whose tunnel name passes the name
// rule, which leaves no room for a folder part.
bool is_rememberable(const QString& config_name)
{
    return is_config_name(config_name) && is_valid_tunnel_name(base_name(config_name));
}

std::optional<QString> parse_config_name(const QByteArray& value)
{
    const QString name = QString::fromUtf8(value);
    // Bytes that are not valid UTF-8 decode to replacement characters, so encoding the name again
    // and comparing shows whether decoding altered it.
    if (!is_rememberable(name) || name.toUtf8() != value) {
        return std::nullopt;
    }
    return name;
}

std::optional<QStringList> parse_recent_tunnels(const QByteArray& value)
{
    QStringList names;
    // Splitting an empty value would give one empty part, not none; settings_text writes such a
    // value when no tunnel has been used.
    if (value.isEmpty()) {
        return names;
    }
    for (const QByteArray& part : value.split(RECENT_SEPARATOR)) {
        const std::optional<QString> name = parse_config_name(part);
        // The size is tested before the append: the tenth name finds nine and is kept, an eleventh
        // finds ten and refuses the whole list.
        if (!name || names.contains(*name) || names.size() == MAX_RECENT_TUNNELS) {
            return std::nullopt;
        }
        names.append(*name);
    }
    return names;
}

bool apply_entry(Settings& settings, const QByteArray& key, const QByteArray& value)
{
    if (key == LAST_TUNNEL_KEY) {
        // An empty value becomes a present but empty name, which clears last_tunnel; only a
        // refused name leaves the optional without a value.
        const std::optional<QString> name = value.isEmpty() ? QString() : parse_config_name(value);
        if (name) {
            settings.last_tunnel = *name;
        }
        return name.has_value();
    }
    if (key == RECENT_TUNNELS_KEY) {
        std::optional<QStringList> names = parse_recent_tunnels(value);
        if (names) {
            settings.recent_tunnels = std::move(*names);
        }
        return names.has_value();
    }
    const std::optional<bool> flag = parse_flag(value);
    if (!flag) {
        return false;
    }
    if (key == RECONNECT_KEY) {
        settings.reconnect_last_tunnel = *flag;
    } else if (key == NOTIFICATIONS_KEY) {
        settings.notifications = *flag;
    } else {
        return false;
    }
    return true;
}

QString settings_path()
{
    return TMP_DIR() + QString::fromUtf8(SETTINGS_FILE_NAME);
}

void replace_with_defaults(const QString& why)
{
    diagnostic("The settings file " + settings_path() + " " + why + ": the defaults replace it");
    if (const CommandResult saved = save_settings(Settings{}); !saved.ok) {
        diagnostic("Cannot write the settings file " + settings_path() + ": " + saved.description);
    }
}

} // namespace

std::optional<Settings> parse_settings(const QByteArray& bytes)
{
    // A split gives at least one part even for no bytes, so last() has an element to look at.
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.last().isEmpty()) {
        lines.removeLast(); // the last line's end
    }
    Settings settings;
    QList<QByteArray> seen;
    bool header_seen = false;
    for (QByteArray line : lines) {
        if (line.endsWith('\r')) {
            line.chop(1); // written by a Windows editor
        }
        if (line.isEmpty()) {
            continue;
        }
        if (!header_seen) {
            if (line != HEADER) {
                return std::nullopt;
            }
            header_seen = true;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        const QByteArray key = line.left(equals);
        // The missing '=' is tested first, so a key cut at -1 is never applied. For
        // "notifications=true" the sign is at 13, giving the 13-character key and the value from
        // 14 on. A repeated key is refused even with the same value.
        if (equals < 0 || seen.contains(key) || !apply_entry(settings, key, line.mid(equals + 1))) {
            return std::nullopt;
        }
        seen.append(key);
    }
    if (!header_seen) {
        return std::nullopt;
    }
    return settings;
}

// Names are written unchecked: one that parse_config_name would refuse, or a list over
// MAX_RECENT_TUNNELS, makes the next load reset everything.
QByteArray settings_text(const Settings& settings)
{
    const auto flag = [](bool value) { return QByteArray(value ? "true" : "false"); };
    return HEADER + "\n" + RECONNECT_KEY + "=" + flag(settings.reconnect_last_tunnel) + "\n" + NOTIFICATIONS_KEY + "="
           + flag(settings.notifications) + "\n" + LAST_TUNNEL_KEY + "=" + settings.last_tunnel.toUtf8() + "\n"
           + RECENT_TUNNELS_KEY + "=" + settings.recent_tunnels.join(QChar(RECENT_SEPARATOR)).toUtf8() + "\n";
}

Settings load_settings()
{
    const QString path = settings_path();
    // A missing file gives the defaults without being created.
    if (!is_taken(path)) {
        return {};
    }
    try {
        const std::string bytes = vantrel::read_file_bytes(path.toStdString(), MAX_SETTINGS_BYTES);
        if (std::optional<Settings> settings = parse_settings(QByteArray::fromStdString(bytes))) {
            return *settings;
        }
        replace_with_defaults("does not hold settings this program writes");
    } catch (const std::system_error& error) {
        replace_with_defaults("cannot be read (" + QString::fromLocal8Bit(error.what()) + ")");
    }
    // Reached after a replacement, whether or not its write succeeded.
    return {};
}

CommandResult save_settings(const Settings& settings)
{
    return store_configuration(settings_path(), settings_text(settings), true);
}

CommandResult change_settings(const std::function<void(Settings&)>& change)
{
    const Settings before = load_settings();
    Settings after = before;
    change(after);
    // Setting an option to the value it already has reports success without a write.
    return after == before ? CommandResult::success() : save_settings(after);
}

} // namespace brenx
