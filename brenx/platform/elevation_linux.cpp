#include "brenx/platform/elevation.h"

namespace brenx {

bool restart_elevated()
{
    return false;
}

} // namespace brenx
