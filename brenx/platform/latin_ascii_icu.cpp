/*
 * Renders text in Latin letters and then in ASCII with a single ICU transliterator, which the
 * first call makes and later calls share.
 */
#include "brenx/platform/latin_ascii.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace brenx {

QString to_latin_ascii(const QString& text)
{
    // A failed creation is kept as null and not tried again.
    static const std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> created(
            icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(created) : nullptr;
    }();
    if (!transliterator) {
        return text; // without ICU's data every non-ASCII character is simply filtered out
    }
    // QString and ICU both hold UTF-16, so the code units are handed over unconverted and both
    // lengths count units, not characters.
    icu::UnicodeString unicode(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
    transliterator->transliterate(unicode);
    return QString(reinterpret_cast<const QChar*>(unicode.getBuffer()), unicode.length());
}

} // namespace brenx
