/*
 * Changes nothing in the process and always reports its rights as sufficient.
 */
#include "brenx/platform/elevation.h"

namespace brenx {

void harden_process() {}

Elevation restart_elevated(bool, bool)
{
    return Elevation::sufficient;
}

} // namespace brenx
