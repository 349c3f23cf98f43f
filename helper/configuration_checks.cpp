/*
 * Holds a configuration that already passed the tunnel rules to the further conditions for a
 * start. check_start_configuration runs the checks in turn, and the first broken one ends the
 * start with a Failure that carries its reason. rendered_for_start separately turns the settings
 * into text and limits its size.
 */
#include "helper/configuration_checks.h"

#include "helper/configuration_view.h"
#include "helper/failure.h"
#include "helper/settings.h"
#include "helper/wireguard_key.h"
#include "tunnel/values.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace brenx::helper {

namespace {

[[noreturn]] void refuse(const std::string& reason)
{
    throw Failure(tunnel::helper_exit::refused, reason);
}

void check_private_key(const tunnel::CheckedConfiguration& configuration)
{
    const std::vector<std::string> keys = items_of(configuration, "PrivateKey");
    if (keys.empty()) {
        refuse("the [Interface] section has no PrivateKey");
    }
    // front() needs the emptiness check above.
    if (!is_usable_private_key(keys.front())) {
        refuse("the PrivateKey of the [Interface] section is all zero bytes, which WireGuard reads as no key");
    }
}

// Both kinds share one limit: 2 addresses and 30 AllowedIPs count as 32. Exactly MAX_PREFIXES
// passes.
void check_prefix_count(const tunnel::CheckedConfiguration& configuration)
{
    const std::size_t count = items_of(configuration, "Address").size() + items_of(configuration, "AllowedIPs").size();
    if (count > MAX_PREFIXES) {
        refuse("the configuration holds " + std::to_string(count) + " Address and AllowedIPs prefixes: at most "
               + std::to_string(MAX_PREFIXES) + " are allowed");
    }
}

// Addresses no interface of a shared machine may take: they belong to every interface or to none.
bool is_special(const Prefix& address)
{
    static const char* const SPECIAL[] = {"0.0.0.0/32", "127.0.0.0/8", "169.254.0.0/16", "224.0.0.0/4",
                                          "255.255.255.255/32", "::/128", "::1/128", "fe80::/10", "ff00::/8"};
    return std::any_of(std::begin(SPECIAL), std::end(SPECIAL), [&](const char* special) {
        return contains(*parse_configured(special), host_of(address));
    });
}

void check_addresses(const tunnel::CheckedConfiguration& configuration)
{
    const std::vector<Prefix> addresses = prefixes_of(configuration, "Address");
    if (std::any_of(addresses.begin(), addresses.end(), is_special)) {
        refuse("an Address is a multicast, broadcast, loopback, link-local or unspecified address");
    }
}

bool has_letter(const std::string& text)
{
    // Taken as unsigned char because isalpha is undefined for negative values, which bytes above
    // 127 can give as plain char.
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c) != 0; });
}

void check_dns_search(const tunnel::CheckedConfiguration& configuration)
{
    for (const std::string& item : items_of(configuration, "DNS")) {
        // The DNS setting mixes servers and search names. An IP address passes here, and so does
        // corp.example; 123-456 is neither an address nor has a letter, and is refused.
        if (!tunnel::is_ip_address(item) && !has_letter(item)) {
            refuse("a DNS search entry must be a host name with a letter");
        }
    }
}

void check_dns_servers(const tunnel::CheckedConfiguration& configuration)
{
    const std::vector<Prefix> allowed = prefixes_of(configuration, "AllowedIPs");
    for (const Prefix& server : dns_servers(configuration)) {
        if (std::none_of(allowed.begin(), allowed.end(), [&](const Prefix& prefix) { return contains(prefix, server); })) {
            refuse("a DNS server lies outside the tunnel's AllowedIPs: the tunnel's DNS servers become every "
                   "user's");
        }
    }
}

} // namespace

std::string rendered_for_start(const tunnel::CheckedConfiguration& configuration)
{
    std::string text = tunnel::render(configuration);
    // Measured on the rebuilt text, whose length can differ from that of the text the settings
    // were read from.
    if (text.size() > tunnel::MAX_CONFIGURATION_BYTES) {
        throw Failure(tunnel::helper_exit::refused, "the configuration rebuilt from its settings is larger than "
                                                        + std::to_string(tunnel::MAX_CONFIGURATION_BYTES) + " bytes");
    }
    return text;
}

void check_start_configuration(const tunnel::CheckedConfiguration& configuration, uid_t caller)
{
    check_private_key(configuration);
    check_prefix_count(configuration);
    check_addresses(configuration);
    check_dns_search(configuration);
    // Root may name DNS servers outside the tunnel; the checks above hold for root too.
    if (caller != 0) {
        check_dns_servers(configuration);
    }
}

} // namespace brenx::helper
