#pragma once

// What the window and the root helper say to each other: the helper's commands are
//   up NAME      the configuration's bytes on standard input; starts the tunnel from a rebuilt file
//   down NAME    stops a tunnel this user started through the helper
//   list         the names of the running tunnels this user started, one a line
//   down --all NAME, list --all   the same over every user's tunnels: root only, never sent by the window
//   watch NAME   one line "HANDSHAKE RECEIVED SENT" every two seconds for a tunnel this user started,
//                until standard input closes or the tunnel has gone (tunnel/status.h)
// and its exit status says how it went. pkexec itself ends with 126 (its dialog was dismissed) and 127
// (not authorised, or no authentication agent), so the helper uses neither.

namespace brenx::tunnel::helper_command {

inline constexpr const char* up = "up";
inline constexpr const char* down = "down";
inline constexpr const char* list = "list";
inline constexpr const char* watch = "watch";
inline constexpr const char* everyone = "--all";

} // namespace brenx::tunnel::helper_command

namespace brenx::tunnel::helper_exit {

inline constexpr int ok = 0;
inline constexpr int usage = 2;         // not a command the helper knows
inline constexpr int refused = 3;       // the name or the configuration breaks a rule
inline constexpr int not_owned = 4;     // no tunnel of that name was started by this user
inline constexpr int tunnel_failed = 5; // wg-quick failed
inline constexpr int system_error = 6;  // the helper's own folder or a system call failed
// A user runs one tunnel at a time: this user's running tunnel, whose name is the standard output.
inline constexpr int already_running = 7;

inline constexpr int pkexec_dismissed = 126;
inline constexpr int pkexec_not_authorised = 127;

} // namespace brenx::tunnel::helper_exit
