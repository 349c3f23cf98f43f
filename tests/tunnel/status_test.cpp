/*
 * Checks two ways of reading a tunnel's status from text. parse_wg_show combines the handshake and
 * transfer listings of `wg show`, while status_line and parse_status_line carry a TunnelStatus as
 * a single line. Text of the wrong shape must give nullopt, not a partly filled status.
 */
#include "tunnel/status.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace brenx::tunnel;

struct ShowCase {
    const char* what;
    std::string handshakes;
    std::string transfer;
    // nullopt where the text must be refused; empty listings are not such a case.
    std::optional<TunnelStatus> status;
};

std::ostream& operator<<(std::ostream& out, const ShowCase& c)
{
    return out << c.what;
}

class WgShow : public testing::TestWithParam<ShowCase> {};

TEST_P(WgShow, ReadsHandshakesAndTransfer)
{
    EXPECT_EQ(parse_wg_show(GetParam().handshakes, GetParam().transfer), GetParam().status);
}

const std::string A = "xTIBA5rboUvnH4htodjb6e697QjLERt1NAB4mZqp8Dg=";
const std::string B = "HvNeqISWU7Yz7kMyuTMDk9xtDVZu6p/buG3L3MAMCnk=";

// Several peers become one status: the later handshake, 1765790042, and the sums 100 + 1 and 200 +
// 2. One bad field, such as a negative count or a surplus column, refuses the whole reading.
INSTANTIATE_TEST_SUITE_P(
    Table, WgShow,
    testing::Values(
        ShowCase{"never shook hands", A + "\t0\n", A + "\t0\t592\n", TunnelStatus{0, 0, 592}},
        ShowCase{"shook hands", A + "\t1765790000\n", A + "\t1234\t5678\n", TunnelStatus{1765790000, 1234, 5678}},
        ShowCase{"several peers: latest handshake, sums", A + "\t1765790000\n" + B + "\t1765790042\n",
                 A + "\t100\t200\n" + B + "\t1\t2\n", TunnelStatus{1765790042, 101, 202}},
        ShowCase{"no peers", "", "", TunnelStatus{}},
        ShowCase{"CR LF line ends", A + "\t1765790000\r\n", A + "\t1\t2\r\n", TunnelStatus{1765790000, 1, 2}},
        ShowCase{"malformed handshake", A + "\tsoon\n", A + "\t1\t2\n", std::nullopt},
        ShowCase{"missing field", A + "\t0\n", A + "\t1\n", std::nullopt},
        ShowCase{"extra handshake field", A + "\t0\t9\n", A + "\t1\t2\n", std::nullopt},
        ShowCase{"extra transfer field", A + "\t0\n", A + "\t1\t2\t3\n", std::nullopt},
        ShowCase{"negative bytes", A + "\t0\n", A + "\t-1\t2\n", std::nullopt}));

TEST(StatusLine, ReadsBackWhatItWrites)
{
    // The first counter is 2^64 - 1, so a signed or narrower number on the way would break the
    // round trip.
    const TunnelStatus status{1765790042, 18446744073709551615ULL, 7};
    EXPECT_EQ(parse_status_line(status_line(status)), status);
    EXPECT_EQ(parse_status_line("1 2"), std::nullopt);
    EXPECT_EQ(parse_status_line("1 2 x"), std::nullopt);
    EXPECT_EQ(parse_status_line("1 2 3 4"), std::nullopt);
}

} // namespace
