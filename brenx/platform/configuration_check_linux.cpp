#include "brenx/platform/configuration_check.h"

#include "tunnel/rules.h"

namespace brenx {

void require_client_accepts(vantrel::Vantrel& parsed, std::string_view /*bytes*/)
{
    tunnel::check_configuration(parsed);
}

std::string as_client_reads(std::string bytes)
{
    return bytes; // wg-quick reads the file as it is
}

} // namespace brenx
