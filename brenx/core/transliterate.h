#pragma once

#include <QString>

namespace brenx {

// Each non-ASCII character replaced by its usual Latin rendering (which may be several letters or
// nothing), then everything but ASCII letters and digits removed: "Můj VPN #1" gives "MujVPN1".
QString ascii_letters_and_digits(const QString& text);

} // namespace brenx
