/*
 * Renders the text in Latin ASCII first and filters second, since filtering first would drop
 * accented letters instead of keeping their base letters; text without renderable characters gives
 * an empty string.
 */
#include "brenx/core/transliterate.h"

#include "brenx/platform/latin_ascii.h"

namespace brenx {

namespace {

bool is_ascii_letter_or_digit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

} // namespace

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
