#pragma once

#include <QString>

namespace brenx {

// The outcome of one client operation: success, or a description of what went wrong.
struct CommandResult {
    // Failures the program answers in a way of its own; every other one is shown with its description.
    enum class Failure {
        other,
        // The client runs one tunnel per user and another of this user's runs: its name is the output.
        another_tunnel_runs,
        // Nobody in the session could be asked for the permission the operation needs: at login the
        // desktop may not have started its authentication agent yet.
        no_authentication_agent,
    };

    bool ok = false;
    QString description; // why it failed; empty on success
    QString output;      // the program's standard output, where the operation reads it
    Failure kind = Failure::other;

    static CommandResult success(const QString& output = {}) { return {true, {}, output, Failure::other}; }
    static CommandResult failure(const QString& description) { return {false, description, {}, Failure::other}; }
};

} // namespace brenx
