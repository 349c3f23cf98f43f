#pragma once

#include <QString>

namespace brenx {

// The outcome of one client operation: success, or a description of what went wrong.
struct CommandResult {
    bool ok = false;
    QString description; // why it failed; empty on success
    QString output;      // the program's standard output, where the operation reads it
    // An install refused because this user's one tunnel runs (Linux): that tunnel's name.
    QString own_running_tunnel;
    // Refused because no polkit authentication agent runs in the session to ask for the password (Linux):
    // at login the desktop may not have started its agent yet.
    bool no_authentication_agent = false;

    static CommandResult success(const QString& output = {}) { return {true, {}, output, {}, false}; }
    static CommandResult failure(const QString& description) { return {false, description, {}, {}, false}; }
};

} // namespace brenx
