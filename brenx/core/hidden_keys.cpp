#include "brenx/core/hidden_keys.h"

#include <QRegularExpression>

namespace brenx {

QString without_keys(const QString& text)
{
    // A WireGuard key: 32 bytes in base64, whose 43rd character carries only 4 bits.
    static const QRegularExpression key("[A-Za-z0-9+/]{42}[AEIMQUYcgkosw048]=");
    QString result = text;
    return result.replace(key, "(key hidden)");
}

} // namespace brenx
