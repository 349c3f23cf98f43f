#pragma once

#include <QString>

namespace brenx {

// Whether a tunnel name can name a network interface: 1 to 15 of the characters a-z, A-Z, 0-9 and
// "_=+.-", not starting with "-" (so it can never be read as an option). Checked before any name
// reaches a client program.
bool is_valid_tunnel_name(const QString& name);

} // namespace brenx
