#pragma once

// The rights the window runs with. On Windows switching tunnels installs and removes system services, so
// the whole program runs with administrator rights and restarts itself elevated without them. On Linux
// the window runs as the user who started it; what needs root goes through the tunnel helper.

namespace brenx {

// Starts the program again elevated when it lacks the rights it needs, and returns true: the caller then
// ends, whether or not the elevated instance started. False when the program may go on as it is.
bool restart_elevated();

} // namespace brenx
