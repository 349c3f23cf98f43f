#include "tunnel/rules.h"

#include "configurations.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace brenx::tunnel;

using tunnel_test::configuration;
using tunnel_test::PRIVATE_KEY;
using tunnel_test::PUBLIC_KEY;

using Refusal = tunnel_test::ConfigurationCase;

class Refusals : public testing::TestWithParam<Refusal> {};

TEST_P(Refusals, NameTheSettingAndItsLineNeverTheValue)
{
    try {
        check_configuration(GetParam().bytes);
        // FAIL records the failure and leaves the test, so a configuration that is accepted cannot
        // pass silently. An exception other than RuleError is not caught here and fails the test
        // too.
        FAIL() << "accepted";
    } catch (const RuleError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().refusal);
        // The whole text is already compared above; these two searches also fail when a table row
        // itself expects a message that quotes the key or a hook's command.
        EXPECT_EQ(std::string(error.what()).find(PRIVATE_KEY), std::string::npos);
        EXPECT_EQ(std::string(error.what()).find("touch"), std::string::npos);
    }
}

// Shared tail of the hook refusals. Each row puts the line and the setting's usual spelling in
// front, so `postup` in the input is expected as PostUp.
const std::string HOOK = " is not allowed: it would run a command as root";

INSTANTIATE_TEST_SUITE_P(
    Table, Refusals,
    testing::Values(
        Refusal{"PreUp", configuration("PreUp = touch /x\n"), "line 4: PreUp" + HOOK},
        Refusal{"postup in small letters", configuration("postup = touch /x\n"), "line 4: PostUp" + HOOK},
        Refusal{"PREDOWN in capitals", configuration("PREDOWN = touch /x\n"), "line 4: PreDown" + HOOK},
        Refusal{"PostDown", configuration("PostDown = touch /x\n"), "line 4: PostDown" + HOOK},
        Refusal{"a hook in a peer", configuration("", "PostUp = touch /x\n"), "line 8: PostUp" + HOOK},
        Refusal{"lone CR before the peer header", configuration("#\r[Peer]\nPostUp = touch /x\n"),
                "line 6: PostUp" + HOOK},
        Refusal{"non-breaking space before the peer header",
                configuration("\xC2\xA0[Peer]\nPublicKey = " + PUBLIC_KEY + "\nPostUp = touch /x\n"),
                "line 4: a setting this program does not allow"},
        Refusal{"NUL inside the name", configuration(std::string("Pre\0Up = touch /x\n", 18)),
                "line 4: a setting this program does not allow"},
        Refusal{"Table", configuration("Table = off\n"), "line 4: Table is not allowed"},
        Refusal{"SaveConfig", configuration("saveconfig = true\n"), "line 4: SaveConfig is not allowed"},
        Refusal{"unknown", configuration("Foo = 1\n"), "line 4: Foo is not a setting this program allows"},
        Refusal{"a bare key as a line", configuration(PRIVATE_KEY + "\n"),
                "line 4: a setting this program does not allow"},
        Refusal{"malformed key", configuration("", "PresharedKey = abc\n"),
                "line 8: PresharedKey must hold a key (32 bytes in base64)"},
        Refusal{"address *", configuration("Address = *\n"),
                "line 3: Address must hold IP addresses with an optional prefix"},
        Refusal{"address path", configuration("Address = /etc/passwd\n"),
                "line 3: Address must hold IP addresses with an optional prefix"},
        Refusal{"DNS command", configuration("DNS = $(touch /x)\n"),
                "line 4: DNS must hold IP addresses or domain names"},
        Refusal{"DNS blank", configuration("DNS = 1.1.1.1 8.8.8.8\n"),
                "line 4: DNS must hold IP addresses or domain names"},
        Refusal{"empty item", configuration("DNS = 1.1.1.1,\n"), "line 4: DNS must hold IP addresses or domain names"},
        Refusal{"endpoint without port", configuration("", "Endpoint = 198.18.0.1\n"),
                "line 8: Endpoint must hold host:port or [IPv6]:port"},
        Refusal{"MTU too small", configuration("MTU = 100\n"), "line 4: MTU must hold a number from 576 to 65535"},
        Refusal{"port of a system service", configuration("ListenPort = 53\n"),
                "line 4: ListenPort must hold 0 or a port number from 1024 to 65535"},
        Refusal{"port just below 1024", configuration("ListenPort = 1023\n"),
                "line 4: ListenPort must hold 0 or a port number from 1024 to 65535"},
        Refusal{"key twice", configuration("privatekey = " + PRIVATE_KEY + "\n"), "line 4: PrivateKey is given twice"},
        Refusal{"two endpoints", configuration("", "Endpoint = a:1, b:2\n"), "line 8: Endpoint must hold one value"},
        Refusal{"peer without key", "[Interface]\nPrivateKey = " + PRIVATE_KEY + "\n\n[Peer]\nAllowedIPs = 10.0.0.0/8\n",
                "line 4: the [Peer] section has no PublicKey"},
        Refusal{"a peer replaced by one with the same key", configuration("", "\n[Peer]\nPublicKey = " + PUBLIC_KEY + "\n"),
                "line 5: this section is replaced by a later one (a second [Interface], or a [Peer] with the same "
                "PublicKey or without one)"},
        Refusal{"no enabled peer", "[Interface]\nPrivateKey = " + PRIVATE_KEY + "\n\n#! [Peer]\n#! PublicKey = x\n",
                "not a usable configuration: it needs an [Interface] section with a setting and an enabled [Peer]"},
        Refusal{"oversized", configuration(std::string(MAX_CONFIGURATION_BYTES, '#') + "\n"),
                "the configuration is larger than 65536 bytes"}));

TEST(Rules, WhatTheModelCannotParseIsRefusedWithoutQuotingIt)
{
    // Turns both outcomes into a string, so a configuration accepted by mistake shows as
    // `accepted` in the failed comparison.
    const auto refusal = [](const std::string& bytes) {
        try {
            check_configuration(bytes);
        } catch (const RuleError& error) {
            return std::string(error.what());
        }
        return std::string("accepted");
    };
    EXPECT_EQ(refusal("[Interface]\nA = 1\n[Fo\x1b]o]\n"), "line 3: only [Interface] and [Peer] sections are allowed");
    EXPECT_EQ(refusal(configuration("", "PublicKey = " + PUBLIC_KEY + "\n")),
              "line 5: the section's PublicKey must be a single value");
}

// A configuration as the service hands it out, written on Windows, with a peer switched off: the rebuilt
// file holds its checked settings in a fixed order, and nothing else.
TEST(Rules, RebuildsOnlyCheckedSettings)
{
    // The `#!` peer holds a PostUp that would be refused in a live section, so accepting this text
    // shows that the peer is skipped. MTU has a leading zero and must be read as decimal 1420; as
    // octal it would be 784.
    const std::string bytes = "# BRENX Praha 2\r\n"
                              "[Interface]\r\n"
                              "address = 10.64.0.2/32, fd00:64::2/128   # both families\r\n"
                              "PrivateKey = " + PRIVATE_KEY + "\r\n"
                              "DNS = 10.64.0.1\r\n"
                              "DNS = search.example\r\n"
                              "MTU = 01420\r\n"
                              "\r\n"
                              "# exit node\r\n"
                              "[Peer]\r\n"
                              "PublicKey = " + PUBLIC_KEY + "\r\n"
                              "AllowedIPs = 0.0.0.0/0,::/0\r\n"
                              "Endpoint = vpn.example.com:51820\r\n"
                              "PersistentKeepalive = Off\r\n"
                              "\r\n"
                              "#! [Peer]\r\n"
                              "#! PublicKey = " + PRIVATE_KEY + "\r\n"
                              "#! PostUp = touch /x\r\n";
    // The order is render's own: PrivateKey comes before Address although the input has them the
    // other way round. The two DNS lines become one list in input order, and Off becomes 0.
    EXPECT_EQ(render(check_configuration(bytes)), "[Interface]\n"
                                                  "PrivateKey = " + PRIVATE_KEY + "\n"
                                                  "Address = 10.64.0.2/32, fd00:64::2/128\n"
                                                  "DNS = 10.64.0.1, search.example\n"
                                                  "MTU = 1420\n"
                                                  "\n"
                                                  "[Peer]\n"
                                                  "PublicKey = " + PUBLIC_KEY + "\n"
                                                  "AllowedIPs = 0.0.0.0/0, ::/0\n"
                                                  "Endpoint = vpn.example.com:51820\n"
                                                  "PersistentKeepalive = 0\n");
}

TEST(Rules, RebuiltFileReadsBackAsTheSameSettings)
{
    // The comparison is of settings, not text, so it catches a render that writes something
    // check_configuration refuses or reads differently. The IPv6 endpoint needs its brackets back,
    // or its port would run into the address.
    const CheckedConfiguration checked = check_configuration(configuration("ListenPort = 51820\n", "Endpoint = [fd00::1]:1\n"));
    EXPECT_EQ(check_configuration(render(checked)), checked);
}

} // namespace
