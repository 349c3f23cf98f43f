#include "brenx/platform/configuration_check.h"

#include "tunnel/windows_client.h"

namespace brenx {

void require_client_accepts(vantrel::Vantrel& /*parsed*/, std::string_view bytes)
{
    tunnel::require_windows_client_reads(bytes);
}

} // namespace brenx
