#pragma once

#include <QString>

namespace brenx {

// The one name rule of tunnel/name.h, for the window's texts. Checked before any name reaches a client
// program.
bool is_valid_tunnel_name(const QString& name);

} // namespace brenx
