#pragma once

// Administrator rights: switching tunnels installs and removes system services and network interfaces.

namespace brenx {

// True when the process runs with administrator rights; false also when that cannot be asked.
bool is_admin();

// Starts the program again with elevation, passing on its command-line arguments. Returns as soon as the
// request has been made, whether or not the elevated instance started; the caller then ends.
void run_as_admin(int argc, char** argv);

} // namespace brenx
