#pragma once

// Where the WireGuard client stands: the product installs it beside the program, in the WireGuard folder
// of the program's folder under Program Files. Windows only.

#include <QString>

namespace brenx {

// "C:\Program Files\BRENX\WireGuard\" with Program Files as the system names it; ends with a separator.
QString client_folder();

} // namespace brenx
