#pragma once

// The rights the window runs with. On Windows switching tunnels installs and removes system services, so
// the whole program runs with administrator rights and restarts itself elevated without them. On Linux
// the window runs as the user who started it; what needs root goes through the tunnel helper.

namespace brenx {

// The private argument the program gives the instance it restarts elevated, so that one never restarts
// again.
inline constexpr const char* ELEVATED_RESTART_ARGUMENT = "--brenx-elevated-restart";

// First thing in the process. On Windows, where the program runs with administrator rights, libraries load
// only from the system's folder and the program's own, and Qt's environment variables that name plugins or
// libraries to load are dropped before Qt reads them. Nothing to do on Linux.
void harden_process();

enum class Elevation {
    sufficient, // go on as it is
    restarted,  // an elevated instance was asked for: end this one
    missing,    // this is the elevated restart and it still lacks the rights: say so and end
};

// Starts the program again elevated, with the restart argument and, when `minimized` (a start at login),
// --minimized, but no other, when it lacks the rights it needs. `is_restart`: this process is such a
// restart, which never restarts again. On Windows the process that goes on marks itself as running for
// the setup program, which refuses to replace or remove it meanwhile.
Elevation restart_elevated(bool is_restart, bool minimized);

} // namespace brenx
