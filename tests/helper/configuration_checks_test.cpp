/*
 * Checks which configurations the helper admits for a start, and for whom. A table row becomes a
 * configuration through the fixture's configuration(), is judged once as an ordinary user and once
 * as root, and status_of turns the outcome into a helper exit status to compare. The plain tests
 * after the table cover what a row cannot express: a missing key, the cap on prefixes and the size
 * of the rebuilt file.
 */
#include "helper/configuration_checks.h"
#include "helper/settings.h"
#include "helper_test_support.h"

#include <gtest/gtest.h>

namespace brenx::helper {
namespace {

using test::configuration;
using test::status_of;
namespace status = tunnel::helper_exit;

// An ordinary user's id: what counts for the table is that it is not 0, which is root's.
constexpr uid_t USER = 1000;

struct Case {
    std::string name;
    // Goes into [Interface] as it stands; a row that names PrivateKey here replaces the fixture's
    // key, the others get it added.
    std::string interface_lines;
    std::string allowed_ips;
    // Differs from for_root only in rows with a DNS server that the AllowedIPs are not taken to
    // hold: root may start those, a user may not.
    int for_user;
    int for_root;
};

class StartConfiguration : public testing::TestWithParam<Case> {};

TEST_P(StartConfiguration, IsAdmittedOrRefused)
{
    const Case& c = GetParam();
    // Built outside status_of, so a row must first pass tunnel::check_configuration; a refusal
    // counted below is check_start_configuration's own.
    const tunnel::CheckedConfiguration checked = configuration(c.interface_lines, c.allowed_ips);
    EXPECT_EQ(status_of([&] { check_start_configuration(checked, USER); }), c.for_user);
    EXPECT_EQ(status_of([&] { check_start_configuration(checked, 0); }), c.for_root);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartConfiguration,
    testing::Values(
        Case{"plain", "Address = 10.99.0.2/32", "10.99.0.0/24", status::ok, status::ok},
        Case{"zero_key", "PrivateKey = AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=", "10.99.0.0/24", status::refused,
             status::refused},
        Case{"multicast", "Address = 224.0.0.251/32", "10.99.0.0/24", status::refused, status::refused},
        Case{"broadcast", "Address = 255.255.255.255/32", "10.99.0.0/24", status::refused, status::refused},
        Case{"loopback", "Address = 127.0.0.2/8", "10.99.0.0/24", status::refused, status::refused},
        Case{"loopback_in_a_wider_prefix", "Address = 127.0.0.2/7", "10.99.0.0/24", status::refused, status::refused},
        Case{"link_local", "Address = 169.254.7.1/16", "10.99.0.0/24", status::refused, status::refused},
        Case{"unspecified", "Address = 0.0.0.0/32", "10.99.0.0/24", status::refused, status::refused},
        Case{"ipv6_loopback", "Address = ::1/128", "10.99.0.0/24", status::refused, status::refused},
        Case{"ipv6_link_local", "Address = fe80::7/64", "10.99.0.0/24", status::refused, status::refused},
        Case{"ipv6_multicast", "Address = ff02::fb/128", "10.99.0.0/24", status::refused, status::refused},
        Case{"ipv6_unspecified", "Address = ::/128", "10.99.0.0/24", status::refused, status::refused},
        Case{"ipv6_plain", "Address = fd00:99::2/128", "fd00:99::/64", status::ok, status::ok},
        Case{"dns_inside", "DNS = 10.99.0.1", "10.99.0.0/24", status::ok, status::ok},
        Case{"dns_outside", "DNS = 192.168.1.1", "10.99.0.0/24", status::refused, status::ok},
        Case{"dns_ipv6_inside", "DNS = fd00:99::1", "fd00:99::/64", status::ok, status::ok},
        Case{"dns_ipv6_outside", "DNS = fd00:98::1", "fd00:99::/64", status::refused, status::ok},
        Case{"dns_mapped_into_mapped_allowed_ips", "DNS = ::ffff:192.168.1.77", "::ffff:192.168.1.77/128",
             status::refused, status::ok},
        Case{"dns_full_tunnel", "DNS = 192.168.1.1", "0.0.0.0/0", status::ok, status::ok},
        Case{"search_name", "DNS = 10.99.0.1, corp.example", "10.99.0.0/24", status::ok, status::ok},
        Case{"search_digits", "DNS = 10.99.0.1, 1.2", "10.99.0.0/24", status::refused, status::refused},
        Case{"search_digits_and_hyphen", "DNS = 10.99.0.1, 12-34", "10.99.0.0/24", status::refused,
             status::refused}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(StartConfiguration, RefusesAConfigurationWithoutPrivateKey)
{
    // The endpoint repeats the default only to reach the last argument, which keeps
    // configuration() from adding PRIVATE_KEY.
    const tunnel::CheckedConfiguration keyless = configuration("Address = 10.99.0.2/32", "10.99.0.0/24",
                                                               "198.51.100.1:51820", false);
    EXPECT_EQ(status_of([&] { check_start_configuration(keyless, 0); }), status::refused);
}

// "10.C.B.A/32" for the first `count` hosts, with the Address counted as one prefix.
std::string host_prefixes(std::size_t count)
{
    std::string list;
    for (std::size_t n = 0; n < count; ++n) {
        list += (n ? ", 10." : "10.") + std::to_string(n >> 16) + "." + std::to_string((n >> 8) & 255) + "."
                + std::to_string(n & 255) + "/32";
    }
    return list;
}

TEST(StartConfiguration, CapsThePrefixesOfAllSettings)
{
    const auto check = [](std::size_t allowed_ips) {
        const tunnel::CheckedConfiguration checked =
            configuration("Address = 172.31.0.2/32", host_prefixes(allowed_ips));
        return status_of([&] { check_start_configuration(checked, 0); });
    };
    // With the Address, MAX_PREFIXES - 1 allowed IPs make exactly MAX_PREFIXES, the most that is
    // admitted; one more goes over.
    EXPECT_EQ(check(MAX_PREFIXES - 1), status::ok);
    EXPECT_EQ(check(MAX_PREFIXES), status::refused);
}

// The rebuilt file puts a blank after each comma: input within the limit can grow past it, and another
// user's start reads the stored file again under that limit.
TEST(StartConfiguration, RefusesARebuiltFileOverTheLimit)
{
    const auto rendered_status = [](std::size_t search_entries) {
        // n entries take 2n - 1 characters here and 3n - 2 once a blank follows each comma: 100
        // entries grow from 199 to 298.
        std::string dns = "a";
        for (std::size_t n = 1; n < search_entries; ++n) {
            dns += ",a";
        }
        const tunnel::CheckedConfiguration checked = configuration("DNS = " + dns, "10.99.0.0/24");
        // The rebuilt text is dropped: only whether rendered_for_start throws a Failure counts.
        return status_of([&] { rendered_for_start(checked); });
    };
    EXPECT_EQ(rendered_status(100), status::ok);
    EXPECT_EQ(rendered_status(30000), status::refused); // 60,000 bytes in, 90,000 rebuilt
}

} // namespace
} // namespace brenx::helper
