#pragma once

// Starting the program when the user logs in, through the desktop's own means: an autostart entry on
// Linux, a scheduled task on Windows (which starts no elevated program from its Run key). Either starts
// the program with --minimized.

#include "brenx/platform/command_result.h"

#include <QString>

namespace brenx {

// The argument of a start at login: the program waits for a system tray and lives there, showing its
// window only when none appears.
inline constexpr const char* MINIMIZED_ARGUMENT = "--minimized";

// Whether the login entry exists and is enabled, read from the system each time: another tool may have
// removed or disabled it meanwhile. `home` is the user's home folder, below which Linux keeps the entry
// when $XDG_CONFIG_HOME names no folder.
bool starts_at_login(const QString& home);

// Writes and enables the login entry for this program, or removes it.
CommandResult set_start_at_login(bool on, const QString& home);

} // namespace brenx
