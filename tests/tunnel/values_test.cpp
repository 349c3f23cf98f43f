/*
 * Checks the predicates that decide whether a name, key, address, domain or endpoint is
 * acceptable, and the function that hides keys in output. One table serves all the predicates:
 * each row carries the function to call, its text and the expected answer, so a single test body
 * is enough. Good values sit beside near misses, which differ from them by one character or one
 * step over a limit in many rows. without_keys has its own test, as it returns text instead of a
 * yes or no.
 */
#include "tunnel/name.h"
#include "tunnel/values.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace brenx::tunnel;

struct ValueCase {
    const char* check;
    // std::function gives the different predicates one type, so they fit in one table; `check` is
    // only the label that goes with them.
    std::function<bool(std::string_view)> accepts;
    std::string text;
    bool valid;
};

// GoogleTest prints a row through this when it fails, in the form of a call, such as name("a b").
std::ostream& operator<<(std::ostream& out, const ValueCase& c)
{
    return out << c.check << "(\"" << c.text << "\")";
}

class Values : public testing::TestWithParam<ValueCase> {};

TEST_P(Values, AcceptExactlyThePlainForm)
{
    EXPECT_EQ(GetParam().accepts(GetParam().text), GetParam().valid);
}

// Base64 of 32 bytes: 43 characters and one `=`. The 43 characters carry 258 bits, two more than
// the key's 256, so the two low bits of the last one must be zero. The final k is 36 (100100) and
// passes; the j in the table is 35 (100011) and does not.
const std::string KEY = "yAnz5TF+lXXJte14tji3zlMNq+hd2rYUIgJBgB3fBmk=";

// Names may have 15 characters: the row ending in o passes, the one ending in p is too long.
// Windows device names are refused by the part before the first dot, in any letter case, so
// nUl.a.b fails while x.con and con-x pass. 4294967296 is 2^32 and would wrap to 0 in a 32-bit
// number, which would look like a valid octet. A domain label of 64 characters is one over the DNS
// limit of 63. Endpoint ports 0 and 65536 lie just outside the accepted range.
INSTANTIATE_TEST_SUITE_P(
    Table, Values,
    testing::Values(
        ValueCase{"name", is_valid_name, "home", true}, ValueCase{"name", is_valid_name, "a_b=c+d.e-f", true},
        ValueCase{"name", is_valid_name, "abcdefghijklmno", true},
        ValueCase{"name", is_valid_name, "abcdefghijklmnop", false}, ValueCase{"name", is_valid_name, "", false},
        ValueCase{"name", is_valid_name, ".", false}, ValueCase{"name", is_valid_name, "..", false},
        ValueCase{"name", is_valid_name, "-x", false}, ValueCase{"name", is_valid_name, "a/b", false},
        ValueCase{"name", is_valid_name, "interfaces", false}, ValueCase{"name", is_valid_name, "all", false},
        ValueCase{"name", is_valid_name, "default", false},
        ValueCase{"name", is_valid_name, "a b", false}, ValueCase{"name", is_valid_name, ".home", false},
        ValueCase{"name", is_valid_name, "home.", false}, ValueCase{"name", is_valid_name, "a.b", true},
        ValueCase{"name", is_valid_name, "CON", false}, ValueCase{"name", is_valid_name, "con.x", false},
        ValueCase{"name", is_valid_name, "nUl.a.b", false}, ValueCase{"name", is_valid_name, "Com9", false},
        ValueCase{"name", is_valid_name, "lpt1.home", false}, ValueCase{"name", is_valid_name, "prn", false},
        ValueCase{"name", is_valid_name, "aux", false}, ValueCase{"name", is_valid_name, "COM0", true},
        ValueCase{"name", is_valid_name, "LPT10", true}, ValueCase{"name", is_valid_name, "console", true},
        ValueCase{"name", is_valid_name, "x.con", true}, ValueCase{"name", is_valid_name, "con-x", true},
        ValueCase{"key", is_key, KEY, true}, ValueCase{"key", is_key, KEY.substr(0, 43), false},
        ValueCase{"key", is_key, "yAnz5TF+lXXJte14tji3zlMNq+hd2rYUIgJBgB3fBmj=", false}, // low bits set
        ValueCase{"key", is_key, "yAnz5TF+lXXJte14tji3zlMNq+hd2rYUIgJ BgB3fBk=", false},
        ValueCase{"ip prefix", is_ip_prefix, "10.0.0.2/32", true}, ValueCase{"ip prefix", is_ip_prefix, "10.0.0.2", true},
        ValueCase{"ip prefix", is_ip_prefix, "0.0.0.0/0", true}, ValueCase{"ip prefix", is_ip_prefix, "::/0", true},
        ValueCase{"ip prefix", is_ip_prefix, "fd42:42::2/128", true},
        ValueCase{"ip prefix", is_ip_prefix, "::ffff:10.0.0.1", true},
        ValueCase{"ip prefix", is_ip_prefix, "1:2:3:4:5:6:7:8", true},
        ValueCase{"ip prefix", is_ip_prefix, "1:2:3:4:5:6:7:8:9", false},
        ValueCase{"ip prefix", is_ip_prefix, "1:2:3::4:5:6:7", true}, // "::" stands for at least one group
        ValueCase{"ip prefix", is_ip_prefix, "1:2:3::4:5:6:7:8", false},
        ValueCase{"ip prefix", is_ip_prefix, "::1:2:3:4:5:6:7:8", false},
        ValueCase{"ip prefix", is_ip_prefix, "1::2::3", false}, ValueCase{"ip prefix", is_ip_prefix, "1:", false},
        ValueCase{"ip prefix", is_ip_prefix, "fe80::1%eth0", false},
        ValueCase{"ip prefix", is_ip_prefix, "10.0.0.2/33", false},
        ValueCase{"ip prefix", is_ip_prefix, "fd00::/129", false},
        ValueCase{"ip prefix", is_ip_prefix, "10.0.0.256", false},
        ValueCase{"ip prefix", is_ip_prefix, "10.0.0.02", false}, ValueCase{"ip prefix", is_ip_prefix, "*", false},
        ValueCase{"ip prefix", is_ip_prefix, "4294967296.0.0.1/32", false},
        ValueCase{"ip prefix", is_ip_prefix, "/etc/passwd", false},
        ValueCase{"ip prefix", is_ip_prefix, "$(reboot)", false},
        ValueCase{"ip prefix", is_ip_prefix, "10.0.0.2 /32", false}, ValueCase{"ip prefix", is_ip_prefix, "", false},
        ValueCase{"domain", is_domain_name, "vpn.example.com", true}, ValueCase{"domain", is_domain_name, "corp", true},
        ValueCase{"domain", is_domain_name, "-bad.example", false},
        ValueCase{"domain", is_domain_name, "a..b", false}, ValueCase{"domain", is_domain_name, "a.", false},
        ValueCase{"domain", is_domain_name, "*.example", false},
        ValueCase{"domain", is_domain_name, std::string(64, 'a') + ".example", false},
        ValueCase{"endpoint", is_endpoint, "198.18.0.1:51820", true},
        ValueCase{"endpoint", is_endpoint, "vpn.example.com:443", true},
        ValueCase{"endpoint", is_endpoint, "[fd00::1]:51820", true},
        ValueCase{"endpoint", is_endpoint, "fd00::1:51820", false},
        ValueCase{"endpoint", is_endpoint, "198.18.0.1", false},
        ValueCase{"endpoint", is_endpoint, "198.18.0.1:0", false},
        ValueCase{"endpoint", is_endpoint, "198.18.0.1:65536", false},
        ValueCase{"endpoint", is_endpoint, "$(id):1", false}));

// Keys hidden wherever they stand in a client's output, and nothing else touched: a key-shaped text whose
// last character carries bits a key cannot have is no key.
TEST(WithoutKeys, HidesEveryKeyAndOnlyKeys)
{
    const std::string key = "yAnz5TF+lXXJte14tji3zlMNq+hd2rYUIgJBgB3fBmk=";
    // With an x in front this has the 44 characters of a key, but it lacks the closing `=`.
    const std::string cut_short = key.substr(0, 43);
    // n is 39 (100111), so both spare bits are set: length and alphabet are right, but no 32 bytes
    // encode to this.
    const std::string not_a_key = key.substr(0, 42).append("n=");
    // Two keys without a gap must be replaced one by one, and the `=` before a key must stay.
    const std::vector<std::pair<std::string, std::string>> cases{
        {std::string("Line unrecognized: `PrivateKey=").append(key).append("'"),
         "Line unrecognized: `PrivateKey=(key hidden)'"},
        {std::string(key).append(key), "(key hidden)(key hidden)"},
        {std::string("x").append(cut_short), std::string("x").append(cut_short)},
        {not_a_key, not_a_key},
        {"10.0.0.2/32", "10.0.0.2/32"},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(without_keys(text), shown) << text;
    }
}

} // namespace
