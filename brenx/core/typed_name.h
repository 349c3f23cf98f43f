#pragma once

// The name a user types for a configuration (a download's "Name VPN", an imported file's name): it
// becomes the file's name and the tunnel's, so nothing but 1 to 12 ASCII letters and digits may reach
// the path, and the tunnel name rule must hold too (no Windows device name, since files travel).

#include <QString>

namespace brenx {

inline constexpr int MAX_TYPED_NAME_LENGTH = 12;

bool is_valid_typed_name(const QString& name);

// The name proposed for an outside text (a file's own name): transliterated to ASCII letters and
// digits, and no longer than a typed name may be.
QString proposed_typed_name(const QString& text);

} // namespace brenx
