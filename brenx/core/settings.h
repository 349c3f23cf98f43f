#pragma once

// The program's options, the tunnel to reconnect and the tunnels used last, in brenx.ini in the data folder. Its name never ends
// in ".conf", so it never becomes a row. The file is read strictly: a header, then known keys, each at most
// once, with `true`/`false` or a checked configuration file name. Anything else is a file nobody can trust
// (edited by hand, cut short, or planted), so it is cleared and the defaults are written in its place. A
// file written before a key existed lacks it and reads with that key's default.

#include "brenx/platform/command_result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace brenx {

inline constexpr const char* SETTINGS_FILE_NAME = "brenx.ini";

struct Settings {
    bool reconnect_last_tunnel = false;
    bool notifications = true;
    QString last_tunnel; // a configuration file name of the data folder; empty when none is remembered
    QStringList recent_tunnels; // configuration file names, the one that last came on first, each once

    bool operator==(const Settings&) const = default;
};

// The settings in a file's bytes; nothing when they break the format.
std::optional<Settings> parse_settings(const QByteArray& bytes);
QByteArray settings_text(const Settings& settings);

// The data folder's settings: the defaults when the file is missing; a file that cannot be read or
// breaks the format is replaced by the defaults (the replacement's failure goes to the diagnostics).
Settings load_settings();
// Replaces the file whole, owner-only. A failure's description is the system's reason.
CommandResult save_settings(const Settings& settings);
// Reads the settings as they stand (the menus and the panel write the same file), applies `change`, and
// saves them when it changed anything.
CommandResult change_settings(const std::function<void(Settings&)>& change);

} // namespace brenx
