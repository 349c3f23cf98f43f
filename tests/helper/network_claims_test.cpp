/*
 * Checks the rules that keep a new tunnel from taking traffic that belongs to others: routes and
 * addresses already on the machine, other programs' policy rules and the endpoints of other users'
 * tunnels. The machine's own network is not read: ipv4_network() builds a NetworkView from text in
 * the form ip prints, and a check gets that view, or a list of other configurations, beside the
 * configuration to start. status_of turns a thrown Failure into the status a row expects. Many
 * rows come in pairs that differ in one detail, which shows where a rule's border lies.
 */
#include "helper/endpoint_claims.h"
#include "helper/policy_rules.h"
#include "helper/route_claims.h"
#include "helper_test_support.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

namespace brenx::helper {
namespace {

using test::configuration;
using test::status_of;
namespace status = tunnel::helper_exit;

// A table that no rule looks up is not consulted, so these two lines decide which routes of a
// test's text count; a route without the word table is in main.
const std::string MAIN_RULES = "0:\tfrom all lookup local\n32766:\tfrom all lookup main\n";

// The routing of one IPv4 network: `routes` in ip's one-line form, the main and local tables looked up.
NetworkView ipv4_network(const std::string& routes, std::set<std::string> wireguard = {},
                         const std::string& rules = MAIN_RULES)
{
    // The view holds AF_INET alone, so no IPv6 route or rule reaches a check through it.
    return {{{AF_INET, routes, rules}}, std::move(wireguard)};
}

struct RouteCase {
    std::string name;
    std::string routes;
    // The WireGuard interfaces among the routes: the same short route can count as a full tunnel
    // on one of these and as a plain route on another interface.
    std::set<std::string> wireguard;
    std::string address;
    std::string allowed_ips;
    int expected;
};

class RouteClaims : public testing::TestWithParam<RouteCase> {};

TEST_P(RouteClaims, AreAdmittedOrRefused)
{
    const RouteCase& c = GetParam();
    const tunnel::CheckedConfiguration checked = configuration("Address = " + c.address, c.allowed_ips);
    EXPECT_EQ(status_of([&] { check_route_claims(checked, ipv4_network(c.routes, c.wireguard)); }), c.expected);
}

const std::string LAN = "default via 192.168.1.1 dev eth0\n192.168.1.0/24 dev eth0 proto kernel scope link\n"
                        "local 192.168.1.5 dev eth0 table local proto kernel scope host\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, RouteClaims,
    testing::Values(
        RouteCase{"clear", LAN, {}, "10.99.0.2/32", "10.99.0.0/24", status::ok},
        RouteCase{"less_specific_than_the_lan", LAN, {}, "10.99.0.2/32", "192.168.0.0/16", status::ok},
        RouteCase{"as_specific_as_the_lan", LAN, {}, "10.99.0.2/32", "192.168.1.0/24", status::refused},
        RouteCase{"inside_the_lan", LAN, {}, "10.99.0.2/32", "192.168.1.128/25", status::refused},
        RouteCase{"a_local_address", LAN, {}, "192.168.1.5/16", "10.99.0.0/24", status::refused},
        RouteCase{"the_default_route_is_no_claim", LAN, {}, "10.99.0.2/32", "0.0.0.0/0", status::ok},
        RouteCase{"full_tunnel_by_halves", LAN + "0.0.0.0/1 dev wg0 scope link\n", {"wg0"}, "10.99.0.2/32",
                  "10.99.0.0/24", status::refused},
        RouteCase{"full_tunnel_by_a_seventh", LAN + "0.0.0.0/7 dev wg0 scope link\n", {"wg0"}, "10.99.0.2/32",
                  "10.99.0.0/24", status::refused},
        RouteCase{"an_eighth_is_no_full_tunnel", LAN + "0.0.0.0/8 dev wg0 scope link\n", {"wg0"}, "10.99.0.2/32",
                  "10.99.0.0/24", status::ok},
        RouteCase{"a_short_route_of_another_interface_is_a_route", LAN + "0.0.0.0/1 dev tun0 scope link\n",
                  {"wg0"}, "192.0.2.2/32", "192.0.2.0/24", status::ok},
        RouteCase{"inside_a_short_route_of_another_interface", LAN + "0.0.0.0/1 dev tun0 scope link\n", {"wg0"},
                  "10.99.0.2/32", "10.99.0.0/24", status::refused},
        RouteCase{"full_tunnel_in_a_table_no_rule_looks_up",
                  LAN + "default dev wg0 table 51820 scope link\n", {"wg0"}, "10.99.0.2/32", "10.99.0.0/24",
                  status::ok}),
    [](const testing::TestParamInfo<RouteCase>& info) { return info.param.name; });

struct DnsCase {
    std::string name;
    std::string dns;
    std::string allowed_ips;
    int expected;
};

class DnsServerRoutes : public testing::TestWithParam<DnsCase> {};

// The servers' queries must go through the tunnel: a route of the LAN holding a server wins over a wider
// AllowedIPs and over a full tunnel alike.
TEST_P(DnsServerRoutes, KeepEveryUsersQueriesInTheTunnel)
{
    const DnsCase& c = GetParam();
    const tunnel::CheckedConfiguration checked =
        configuration("Address = 10.99.0.2/32\nDNS = " + c.dns, c.allowed_ips);
    EXPECT_EQ(status_of([&] { check_route_claims(checked, ipv4_network(LAN)); }), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DnsServerRoutes,
    testing::Values(DnsCase{"inside_a_split_tunnel", "10.99.0.1", "10.99.0.0/24", status::ok},
                    DnsCase{"inside_a_full_tunnel", "10.99.0.1", "0.0.0.0/0", status::ok},
                    DnsCase{"lan_server_in_a_wider_allowed_ip", "192.168.1.77", "10.99.0.0/24, 192.168.0.0/16",
                            status::refused},
                    DnsCase{"lan_server_beside_a_full_tunnel", "192.168.1.77", "0.0.0.0/0", status::refused},
                    DnsCase{"lan_server_written_ipv4_mapped", "::ffff:192.168.1.77", "0.0.0.0/0, ::/0",
                            status::refused},
                    DnsCase{"this_machine", "192.168.1.5", "0.0.0.0/0", status::refused}),
    [](const testing::TestParamInfo<DnsCase>& info) { return info.param.name; });

TEST(RouteClaims, AFullTunnelInATableARuleLooksUpCounts)
{
    // The added rule sends packets without the mark to table 51820, which brings the default route
    // there into use. Under MAIN_RULES alone such a route is passed over, as the last row of
    // RouteClaims shows.
    const NetworkView network = ipv4_network("default dev wg0 table 51820 scope link\n", {"wg0"},
                                             MAIN_RULES + "32765:\tnot from all fwmark 0xca6c lookup 51820\n");
    EXPECT_EQ(status_of([&] { check_route_claims(configuration("", "10.99.0.0/24"), network); }), status::refused);
}

struct RuleCase {
    std::string name;
    std::string extra_rules;
    std::string allowed_ips;
    int expected;
};

class PolicyRules : public testing::TestWithParam<RuleCase> {};

// wg-quick gives a full tunnel policy rules of its own and removes them at stop by their form, so
// a like rule of another program could go with them; the start is refused instead.
TEST_P(PolicyRules, KeepAFullTunnelFromDeletingOtherPrograms)
{
    const RuleCase& c = GetParam();
    // The extra rules come after MAIN_RULES although their priorities are lower numbers, so the
    // check cannot count on sorted lines.
    const NetworkView network = ipv4_network(LAN, {}, MAIN_RULES + c.extra_rules);
    EXPECT_EQ(status_of([&] { check_policy_rules(configuration("", c.allowed_ips), network); }), c.expected);
}

// Looks up main but passes over a result of prefix length 0, which is a default route.
const std::string SUPPRESS = "32764:\tfrom all lookup main suppress_prefixlength 0\n";
const std::string FWMARK = "32000:\tnot from all fwmark 0x1234 lookup 7\n";

// Only a prefix of length 0 makes wg-quick add its rules, so the two halves pass beside SUPPRESS
// although together they cover all of IPv4, and a split tunnel passes beside both rules. ::/0 is
// refused for a rule listed under AF_INET: a rule of one family counts against a full tunnel of
// the other.
INSTANTIATE_TEST_SUITE_P(
    Cases, PolicyRules,
    testing::Values(RuleCase{"full_beside_plain_rules", "", "0.0.0.0/0", status::ok},
                    RuleCase{"full_beside_suppress", SUPPRESS, "0.0.0.0/0", status::refused},
                    RuleCase{"ipv6_full_beside_fwmark", FWMARK, "::/0", status::refused},
                    RuleCase{"halves_are_no_wg_quick_full_tunnel", SUPPRESS, "0.0.0.0/1, 128.0.0.0/1", status::ok},
                    RuleCase{"split_beside_suppress", SUPPRESS + FWMARK, "10.99.0.0/24", status::ok}),
    [](const testing::TestParamInfo<RuleCase>& info) { return info.param.name; });

struct EndpointCase {
    std::string name;
    std::string interface_lines;
    std::string allowed_ips;
    std::string endpoint;
    int expected;
};

class EndpointClaims : public testing::TestWithParam<EndpointCase> {};

// Other users' tunnels: to 203.0.113.7 routing 10.50.0.0/16, to [2001:db8::7] routing fd00:50::/32, and
// to 203.0.113.9 with the address 10.60.0.1/24.
TEST_P(EndpointClaims, KeepTunnelsOffEachOthersEndpoints)
{
    const EndpointCase& c = GetParam();
    const std::vector<tunnel::CheckedConfiguration> others{configuration("", "10.50.0.0/16", "203.0.113.7:51820"),
                                                          configuration("", "fd00:50::/32", "[2001:db8::7]:51820"),
                                                          configuration("Address = 10.60.0.1/24", "10.70.0.0/16",
                                                                        "203.0.113.9:51820")};
    const tunnel::CheckedConfiguration mine = configuration(c.interface_lines, c.allowed_ips, c.endpoint);
    // Conflicts count in both directions: mine may not route another tunnel's endpoint, nor have
    // its own endpoint inside what another routes, since encrypted packets would then go into the
    // wrong tunnel.
    EXPECT_EQ(status_of([&] { check_endpoint_claims(mine, others); }), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndpointClaims,
    testing::Values(EndpointCase{"apart", "", "10.99.0.0/24", "203.0.113.7:51820", status::ok},
                    EndpointCase{"prefix_holds_the_endpoint", "", "203.0.113.0/24", "198.51.100.1:51820", status::refused},
                    EndpointCase{"host_route_to_the_endpoint", "", "203.0.113.7/32", "198.51.100.1:51820", status::refused},
                    EndpointCase{"full_tunnel_holds_it", "", "0.0.0.0/0", "198.51.100.1:51820", status::refused},
                    EndpointCase{"endpoint_inside_their_routes", "", "10.99.0.0/24", "10.50.3.4:51820", status::refused},
                    EndpointCase{"ipv6_prefix_holds_the_endpoint", "", "2001:db8::/64", "198.51.100.1:51820",
                                 status::refused},
                    EndpointCase{"ipv6_endpoint_inside_their_routes", "", "10.99.0.0/24", "[fd00:50::9]:51820",
                                 status::refused},
                    EndpointCase{"address_prefix_holds_the_endpoint", "Address = 203.0.113.200/24", "10.99.0.0/24",
                                 "198.51.100.1:51820", status::refused},
                    EndpointCase{"address_is_the_endpoint", "Address = 203.0.113.7/32", "10.99.0.0/24",
                                 "198.51.100.1:51820", status::refused},
                    EndpointCase{"endpoint_inside_their_address", "", "10.99.0.0/24", "10.60.0.5:51820",
                                 status::refused},
                    EndpointCase{"ipv4_mapped_endpoint_inside_their_routes", "", "10.99.0.0/24",
                                 "[::ffff:10.50.3.4]:51820", status::refused}),
    [](const testing::TestParamInfo<EndpointCase>& info) { return info.param.name; });

} // namespace
} // namespace brenx::helper
