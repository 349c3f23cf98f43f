#include "support/temp_dir.h"
#include "vantrel/vantrel.h"

#include <gtest/gtest.h>

#include <system_error>

using test_support::TempDir;
using vantrel::Vantrel;

TEST(FileName, BareNamesGoToEtcWireguard)
{
    const struct {
        std::string given;
        std::string expected;
    } cases[] = {
#ifdef _WIN32
        // Joined by the platform's rule, which puts its own separator in.
        {"wg0", "/etc/wireguard\\wg0.conf"},
        {"wg0.conf", "/etc/wireguard\\wg0.conf"},
        {"wg0.CONF", "/etc/wireguard\\wg0.CONF.conf"},
        {"C:wg0", "C:wg0"},
        {"C:\\x\\wg0.conf", "C:\\x\\wg0.conf"},
        {"dir\\wg0", "dir\\wg0"},
#else
        {"wg0", "/etc/wireguard/wg0.conf"},
        {"wg0.conf", "/etc/wireguard/wg0.conf"},
        {"wg0.CONF", "/etc/wireguard/wg0.CONF.conf"},
#endif
        {"./wg0", "./wg0"},
        {"dir/wg0", "dir/wg0"},
        {"/tmp/x.conf", "/tmp/x.conf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Vantrel::file2filename(c.given), c.expected) << c.given;
    }
}

TEST(NewModel, HoldsOnlyTheInterfaceHeaderAndNoData)
{
    Vantrel model("/some/where.conf");
    EXPECT_EQ(model.filename(), "/some/where.conf");
    EXPECT_EQ(model.keyattr(), "PublicKey");
    EXPECT_EQ(model.lines, std::vector<std::string>{"[Interface]"});
    EXPECT_TRUE(model.get_interface().empty());
    EXPECT_TRUE(model.get_peers().empty());
}

struct ReadCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadFile : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadFile, SplitsLinesAndTrimsTheirEnds)
{
    TempDir dir;
    const std::string path = dir.file("t.conf");
    test_support::write_bytes(path, GetParam().bytes);
    Vantrel model(path);
    model.read_file();
    EXPECT_EQ(model.lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    LineEnds, ReadFile,
    ::testing::Values(ReadCase{"lf", "a\nb\n", {"a", "b"}}, ReadCase{"crlf", "a\r\nb\r\n", {"a", "b"}},
                      ReadCase{"cr", "a\rb\r", {"a", "b"}}, ReadCase{"mixed", "a\r\n\rb\nc", {"a", "", "b", "c"}},
                      ReadCase{"cr_and_lf_alternating", "a\rb\nc\rd\n", {"a", "b", "c", "d"}},
                      ReadCase{"no_final_end", "a\nb", {"a", "b"}}, ReadCase{"empty_lines", "\n\n", {"", ""}},
                      ReadCase{"empty_file", "", {}},
                      ReadCase{"trailing_space_trimmed", "  a = 1 \t\n\t\n", {"  a = 1", ""}},
                      ReadCase{"bom_skipped", "\xEF\xBB\xBF[Interface]\n", {"[Interface]"}},
                      ReadCase{"bytes_kept", "k = \xC5\xAF\xFF\n", {"k = \xC5\xAF\xFF"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadFile, BomFileStillHasItsInterface)
{
    TempDir dir;
    test_support::write_bytes(dir.file("b.conf"), "\xEF\xBB\xBF[Interface]\nAddress = 10.0.0.2/32\n");
    Vantrel model(dir.file("b.conf"));
    model.read_file();
    EXPECT_EQ(model.get_interface().size(), 1u);
}

TEST(ReadFile, FailureKeepsLinesAndViewsAndNamesThePath)
{
    TempDir dir;
    const struct {
        std::string path;
        std::errc code;
    } cases[] = {{dir.file("missing.conf"), std::errc::no_such_file_or_directory},
                 {dir.path().string(), std::errc::is_a_directory}};
    // Windows reports its own error codes (file not found, access denied for a folder).
    for (const auto& c : cases) {
        Vantrel model(c.path);
        model.lines = {"[Interface]", "Foo = 1"};
        model.invalidate_data();
        ASSERT_EQ(model.get_interface().size(), 1u);
        try {
            model.read_file();
            ADD_FAILURE() << "read_file did not fail for " << c.path;
        } catch (const std::system_error& error) {
#ifdef _WIN32
            EXPECT_NE(error.code().value(), 0);
#else
            EXPECT_EQ(error.code(), std::make_error_code(c.code));
#endif
            EXPECT_NE(std::string(error.what()).find(c.path), std::string::npos);
        }
        EXPECT_EQ(model.lines.size(), 2u);
        EXPECT_EQ(model.get_interface().size(), 1u);
    }
}
