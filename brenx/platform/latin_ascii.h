#pragma once

// The transliteration behind the download window's name filter. One implementation per platform: ICU's
// library where the program links it, the ICU that Windows carries on Windows.

#include <QString>

namespace brenx {

// Each non-ASCII character replaced by its usual Latin rendering where one is known (which may be several
// letters); the rest is left as it is.
QString to_latin_ascii(const QString& text);

} // namespace brenx
