#include "brenx/platform/desktop_notice.h"

namespace brenx {

bool send_desktop_notice(const QString& /*title*/, const QString& /*body*/,
                         const std::function<void(const QString&)>& /*failed*/)
{
    return false;
}

} // namespace brenx
