/*
 * Tests names against a pattern built once, whose first character class leaves out "-".
 */
#include "brenx/platform/tunnel_name.h"

#include <QRegularExpression>

namespace brenx {

bool is_valid_tunnel_name(const QString& name)
{
    static const QRegularExpression pattern("^[a-zA-Z0-9_=+.][a-zA-Z0-9_=+.-]{0,14}$");
    return pattern.match(name).hasMatch();
}

} // namespace brenx
