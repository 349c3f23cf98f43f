/*
 * Checks that a configuration is judged as the WireGuard client for Windows would read it.
 * require_windows_client_reads throws a RuleError for text that client would refuse, and
 * utf8_of_utf16_with_bom turns UTF-16 bytes into UTF-8. The question is only whether the client
 * can read the file, not whether its settings are allowed, so hooks and Table pass here although
 * check_configuration refuses them. The first table expects an exact message or no exception, the
 * second the converted text or nullopt.
 */
#include "tunnel/rules.h"
#include "tunnel/windows_client.h"

#include "configurations.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace brenx::tunnel;

using tunnel_test::configuration;
using tunnel_test::PRIVATE_KEY;
using tunnel_test::PUBLIC_KEY;

using Reading = tunnel_test::ConfigurationCase;

class WindowsClientReading : public testing::TestWithParam<Reading> {};

TEST_P(WindowsClientReading, RefusesWhatTheClientRefusesNamingTheSettingAndLine)
{
    try {
        require_windows_client_reads(GetParam().bytes);
        // Reached only when nothing was thrown, which is right just for rows with an empty
        // refusal. If such a row does throw, the comparison in the handler fails it.
        EXPECT_EQ(GetParam().refusal, "") << "accepted";
    } catch (const RuleError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().refusal);
        // `secret` stands in a bad key's value and in an unknown setting's name, so quoting either
        // is caught. The next search takes ten characters of the key, so it also finds a key
        // quoted in part.
        EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos);
        EXPECT_EQ(std::string(error.what()).find(PRIVATE_KEY.substr(0, 10)), std::string::npos);
    }
}

// Tail for the MTU rows: 576 is the lowest value that passes, and 575 is refused.
const std::string ONE_TO_65535 = " must be a number from 576 to 65535";
const std::string KEY = " must be a key of 32 bytes in base64";
const std::string KEEPALIVE = "line 8: PersistentKeepalive must be off (in small letters) or a number of seconds from 0 to 65535";
const std::string ENDPOINT = "line 8: Endpoint must be host:port or [IPv6]:port with a port from 0 to 65535";
const std::string PREFIXES = " must be IP addresses with an optional prefix, separated by single commas";

INSTANTIATE_TEST_SUITE_P(
    Table, WindowsClientReading,
    testing::Values(
        Reading{"plain", configuration(""), ""},
        Reading{"CR LF line ends, comments, a disabled peer, spaces",
                "# a comment\r\n[Interface]\r\n  PrivateKey=" + PRIVATE_KEY + " # hers\r\n\r\n#! [Peer]\r\n#! Foo = x\r\n"
                    "[PEER]\r\npublickey = " + PUBLIC_KEY + "\xC2\xA0\r\n",
                ""},
        Reading{"every setting the client knows",
                configuration("ListenPort = 0\nMTU = 65535\nDNS = 10.0.0.1, example.com\nTable = off\nPostUp = x\n"
                              "PreUp = # y\nPreDown = z\nPostDown = z",
                              "PresharedKey = " + PRIVATE_KEY + "\nPersistentKeepalive = off\nEndpoint = [fe80::1%eth0]:0\n"),
                ""},
        Reading{"MTU 576", configuration("MTU = 576"), ""},
        Reading{"MTU 575", configuration("MTU = 575"), "line 4: MTU" + ONE_TO_65535},
        Reading{"MTU 65536", configuration("MTU = 65536"), "line 4: MTU" + ONE_TO_65535},
        Reading{"MTU with a sign, as Go reads numbers", configuration("MTU = +1420"), ""},
        Reading{"MTU not a number", configuration("MTU = 1420x"), "line 4: MTU" + ONE_TO_65535},
        Reading{"MTU beyond 64 bits", configuration("MTU = 99999999999999999999999"), "line 4: MTU" + ONE_TO_65535},
        Reading{"keepalive off", configuration("", "PersistentKeepalive = off"), ""},
        Reading{"keepalive Off", configuration("", "PersistentKeepalive = Off"), KEEPALIVE},
        Reading{"keepalive OFF", configuration("", "PersistentKeepalive = OFF"), KEEPALIVE},
        Reading{"keepalive 65536", configuration("", "PersistentKeepalive = 65536"), KEEPALIVE},
        Reading{"keepalive -1", configuration("", "PersistentKeepalive = -1"), KEEPALIVE},
        Reading{"key of 31 bytes", configuration("", "PresharedKey = secretsecretsecretsecretsecretsecretsecre="),
                "line 8: PresharedKey" + KEY},
        Reading{"key without padding", configuration("", "PresharedKey = " + PRIVATE_KEY.substr(0, 43)),
                "line 8: PresharedKey" + KEY},
        Reading{"private key of 33 bytes", "[Interface]\nPrivateKey = " + PRIVATE_KEY + "AAAA\n[Peer]\nPublicKey = " + PUBLIC_KEY,
                "line 2: PrivateKey" + KEY},
        Reading{"unknown key", configuration("SaveConfig = true"),
                "line 4: SaveConfig is not a setting the WireGuard client knows in [Interface]"},
        Reading{"peer setting in the interface", configuration("Endpoint = a:1"),
                "line 4: Endpoint is not a setting the WireGuard client knows in [Interface]"},
        Reading{"unknown name not quoted", configuration("", "secret-thing = 1"),
                "line 8: a setting is not a setting the WireGuard client knows in [Peer]"},
        Reading{"empty value", configuration("DNS ="), "line 4: DNS has no value"},
        Reading{"only a comment as value", configuration("MTU = # 1420"), "line 4: MTU has no value"},
        Reading{"empty value of an unknown key", configuration("Foo = "), "line 4: a setting has no value"},
        Reading{"two commas", configuration("DNS = 10.0.0.1,,10.0.0.2"),
                "line 4: DNS must be addresses or search domains separated by single commas"},
        Reading{"address it cannot read", configuration("Address = 10.0.0.300/32"), "line 4: Address" + PREFIXES},
        Reading{"trailing comma", configuration("", "AllowedIPs = 10.0.0.0/8,"), "line 8: AllowedIPs" + PREFIXES},
        Reading{"table name", configuration("Table = mine"),
                "line 4: Table must be off, auto, main or a routing table's number"},
        Reading{"endpoint without port", configuration("", "Endpoint = example.com"), ENDPOINT},
        Reading{"endpoint without host", configuration("", "Endpoint = :51820"), ENDPOINT},
        Reading{"IPv6 endpoint without brackets", configuration("", "Endpoint = fd00::1:51820"), ENDPOINT},
        Reading{"IPv4 in brackets", configuration("", "Endpoint = [10.0.0.1]:51820"), ENDPOINT},
        Reading{"endpoint port 65536", configuration("", "Endpoint = example.com:65536"), ENDPOINT},
        Reading{"setting before any section", "MTU = 1420\n" + configuration(""),
                "line 1: a line outside a section: settings stand under [Interface] or [Peer]"},
        Reading{"byte order mark", "\xEF\xBB\xBF" + configuration(""),
                "line 1: the file starts with a byte order mark, which the WireGuard client does not read"},
        Reading{"other section", configuration("[Other]"), "line 4: neither a section header nor a setting (Name = value)"},
        Reading{"line without =", configuration("", "PublicKey"),
                "line 8: neither a section header nor a setting (Name = value)"},
        Reading{"lone CR", configuration("MTU = 1420\rPostUp = x"),
                "line 4: a carriage return inside the line: lines must end in LF or CR LF"},
        Reading{"lone CR in a comment", configuration("# note\r[Peer]"),
                "line 4: a carriage return inside the line: lines must end in LF or CR LF"},
        Reading{"no private key", "[Interface]\nAddress = 10.0.0.2/32\n[Peer]\nPublicKey = " + PUBLIC_KEY,
                "the [Interface] section has no PrivateKey"},
        Reading{"private key in a peer only", "[Peer]\nPrivateKey = " + PRIVATE_KEY,
                "line 2: PrivateKey is not a setting the WireGuard client knows in [Peer]"},
        Reading{"peer without public key", configuration("", "[Peer]\nAllowedIPs = ::/0"),
                "line 8: the [Peer] section has no PublicKey"}));

} // namespace

namespace {

struct Utf16Case {
    // Becomes part of the test's name through the lambda after the table, so it must be unique and
    // hold only letters, digits and underscores.
    std::string name;
    std::string bytes;
    // nullopt means that the bytes do not start with a UTF-16 mark; a mark with nothing after it
    // gives an empty text instead.
    std::optional<std::string> text;
};

class Utf16Reading : public testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16Reading, ReadsUtf16WithAByteOrderMarkAsTheClientDoes)
{
    EXPECT_EQ(utf8_of_utf16_with_bom(GetParam().bytes), GetParam().text);
}

using namespace std::string_literals;

// The `s` suffix keeps the zero bytes; a plain literal would end at the first one. In
// LettersBeyondAscii the bytes 3D D8 00 DE are the units D83D and DE00: in hex, 10000 + 3D * 400 +
// 200 is 1F600, four bytes in UTF-8. In the next row D83D is followed by x instead of its second
// half, and the final y is half a unit; each becomes the replacement character EF BF BD, and the x
// between them survives.
INSTANTIATE_TEST_SUITE_P(
    Utf16, Utf16Reading,
    testing::Values(Utf16Case{"LittleEndian", "\xFF\xFE[\0I\0]\0\r\0\n\0"s, "[I]\r\n"},
                    Utf16Case{"BigEndian", "\xFE\xFF\0[\0I\0]"s, "[I]"},
                    Utf16Case{"LettersBeyondAscii", "\xFF\xFE\xE1\0\x0D\x01\x3D\xD8\x00\xDE"s,
                              "\xC3\xA1\xC4\x8D\xF0\x9F\x98\x80"}, // á č 😀
                    Utf16Case{"LoneSurrogateAndOddByte", "\xFF\xFE\x3D\xD8x\0y"s, "\xEF\xBF\xBDx\xEF\xBF\xBD"},
                    Utf16Case{"MarkOnly", "\xFF\xFE"s, ""},
                    Utf16Case{"Utf8", "[Interface]\n", std::nullopt},
                    Utf16Case{"Utf8WithItsMark", "\xEF\xBB\xBF[Interface]", std::nullopt}),
    [](const testing::TestParamInfo<Utf16Case>& info) { return info.param.name; });

} // namespace
