#include "brenx/core/typed_name.h"

#include "brenx/core/transliterate.h"
#include "brenx/core/tunnel_name.h"

#include <QRegularExpression>

namespace brenx {

bool is_valid_typed_name(const QString& name)
{
    static const QRegularExpression pattern("^[A-Za-z0-9]{1,12}$");
    return pattern.match(name).hasMatch() && is_valid_tunnel_name(name);
}

QString proposed_typed_name(const QString& text)
{
    return ascii_letters_and_digits(text).left(MAX_TYPED_NAME_LENGTH);
}

} // namespace brenx
