#pragma once

// Where the WireGuard client stands: the product installs it beside the program, in the WireGuard folder
// of the program's folder, wherever that was installed. Windows only.

#include <QString>

namespace brenx {

// The folder "WireGuard" of the running program's folder ("C:\Program Files\BRENX\WireGuard\" as
// usually installed); ends with a separator.
QString client_folder();

} // namespace brenx
