/*
 * Tests typed names and cuts proposals to the same length limit.
 */
#include "brenx/core/typed_name.h"

#include "brenx/core/transliterate.h"
#include "brenx/core/tunnel_name.h"

#include <algorithm>

namespace brenx {

bool is_valid_typed_name(const QString& name)
{
    const bool letters_and_digits = std::all_of(name.begin(), name.end(), [](QChar c) {
        // isLetterOrNumber alone would accept é, hence the ASCII bound.
        return c.unicode() < 128 && c.isLetterOrNumber();
    });
    // all_of holds for an empty name, so emptiness has its own test.
    return !name.isEmpty() && name.size() <= MAX_TYPED_NAME_LENGTH && letters_and_digits && is_valid_tunnel_name(name);
}

QString proposed_typed_name(const QString& text)
{
    return ascii_letters_and_digits(text).left(MAX_TYPED_NAME_LENGTH);
}

} // namespace brenx
