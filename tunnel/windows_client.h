#pragma once

// What the WireGuard for Windows client refuses when it reads a configuration file. Its service reads the
// file at every start and, when it refuses it, ends with an error code long after the install has
// returned; checked before installing, the refusal can still name the setting and its line.

#include <optional>
#include <string>
#include <string_view>

namespace brenx::tunnel {

// The client reads a file it cannot read as UTF-8 again in UTF-16 when it starts with a byte order mark
// (Notepad's "Unicode"; little or big endian, the mark dropped): that text in UTF-8, as Go's decoder gives
// it (a lone surrogate or a last odd byte becomes U+FFFD); nothing when `bytes` has no such mark.
std::optional<std::string> utf8_of_utf16_with_bom(std::string_view bytes);

// Throws RuleError (tunnel/rules.h) naming the setting and its line, never a value, where the client's
// reading refuses `bytes`: a line outside a section or without "=", a setting without a value, a setting
// it does not know, a key that is not 32 bytes in base64, an MTU outside 576 to 65535, a port or
// keepalive outside 0 to 65535 ("off" only in small letters), an address it cannot read, an interface
// without PrivateKey, a peer without PublicKey. It also refuses a carriage return inside a line: the
// client reads it as part of the line, the program's model as a line end, and both must read the same
// settings. Setting names are matched in ASCII letter case only, which refuses the rare name the client
// matches through Unicode case rules.
void require_windows_client_reads(std::string_view bytes);

} // namespace brenx::tunnel
