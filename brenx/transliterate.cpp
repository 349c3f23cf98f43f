/*
 * Reduces text to ASCII letters and digits: ICU first romanises it and strips accents, then a
 * filter drops whatever else is left, spaces and punctuation included.
 */
#include "brenx/transliterate.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace brenx {

namespace {

QString to_latin_ascii(const QString& text)
{
    // Created on the first call and reused; a failed creation is kept too, as null, and not tried
    // again.
    static const std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> created(
            icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(created) : nullptr;
    }();
    if (!transliterator) {
        return text; // without ICU's data every non-ASCII character simply goes below
    }
    icu::UnicodeString unicode(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
    transliterator->transliterate(unicode);
    return QString(reinterpret_cast<const QChar*>(unicode.getBuffer()), unicode.length());
}

bool is_ascii_letter_or_digit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

} // namespace

// "Žluťák 2!" gives "Zlutak2", or "luk2" when the transliterator could not be created; text with
// no letter or digit left gives an empty string.
QString ascii_letters_and_digits(const QString& text)
{
    QString result;
    for (const QChar c : to_latin_ascii(text)) {
        if (is_ascii_letter_or_digit(c)) {
            result.append(c);
        }
    }
    return result;
}

} // namespace brenx
