#pragma once

// pkexec passes much of its caller's process state on to the helper: signal settings and pending
// signals, armed interval timers, scheduling state, open files. None of it may steer root's work.

namespace brenx::helper {

// Puts the process into a known state: no inherited file but the standard three (open, if only on
// /dev/null), no environment, its own umask, the root folder, no armed timer, every signal at its default
// but those of the caller's terminal, which are ignored, the system's default scheduling and no core
// file (the helper holds a private key). Resource limits are raise_limits' (limits.h).
void reset_process_state();

} // namespace brenx::helper
