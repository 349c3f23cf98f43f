/*
 * Applies the Windows client's reading rules to the raw bytes, not the parsed model.
 */
#include "brenx/platform/configuration_check.h"

#include "tunnel/windows_client.h"

namespace brenx {

void require_client_accepts(vantrel::Vantrel& /*parsed*/, std::string_view bytes)
{
    tunnel::require_windows_client_reads(bytes);
}

std::string as_client_reads(std::string bytes)
{
    // Without a converted text, the bytes pass through unchanged.
    std::optional<std::string> text = tunnel::utf8_of_utf16_with_bom(bytes);
    return text ? std::move(*text) : std::move(bytes);
}

} // namespace brenx
