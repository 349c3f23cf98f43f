/*
 * Passes the name as UTF-8 to tunnel::is_valid_name, which alone decides.
 */
#include "brenx/core/tunnel_name.h"

#include "tunnel/name.h"

namespace brenx {

bool is_valid_tunnel_name(const QString& name)
{
    return tunnel::is_valid_name(name.toStdString());
}

} // namespace brenx
