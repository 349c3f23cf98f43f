#pragma once

#include <QString>

namespace brenx {

// The tunnel rules' name check (tunnel/name.h) for the window's texts: 1 to 15 of the characters a-z,
// A-Z, 0-9 and "_=+.-", not starting with "-", neither "." nor "..". Checked before any name reaches a
// client program.
bool is_valid_tunnel_name(const QString& name);

} // namespace brenx
