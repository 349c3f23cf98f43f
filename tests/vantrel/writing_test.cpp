// Writing on every platform: LF line ends only, the target replaced whole, nothing left behind on failure.

#include "model_text.h"
#include "support/temp_dir.h"
#include "vantrel/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace test_support;
using vantrel::Item;
using vantrel::PeerKey;
using vantrel::Vantrel;

namespace fs = std::filesystem;

TEST(WriteFile, NewFileGetsLfLinesAndTheModelKeepsItsName)
{
    TempDir dir;
    Vantrel m = model("[Interface]\nA = 1\n\n[Peer]\nPublicKey = p\n");
    m.write_file(dir.file("new.conf"));
    EXPECT_EQ(read_bytes(dir.file("new.conf")), "[Interface]\nA = 1\n\n[Peer]\nPublicKey = p\n");
    EXPECT_EQ(m.filename(), "/nonexistent/test.conf");
    EXPECT_EQ(dir.entries(), std::set<std::string>{"new.conf"});

    Vantrel empty = model("");
    empty.write_file(dir.file("empty.conf"));
    EXPECT_EQ(read_bytes(dir.file("empty.conf")), "");
}

TEST(WriteFile, ExistingCrLfFileIsReplacedWithLfLines)
{
    TempDir dir;
    const std::string path = dir.file("old.conf");
    write_bytes(path, "[Interface]\r\nA = 1\r\n");
    Vantrel m(path);
    m.read_file();
    m.add_attr(std::nullopt, "B", Item(std::string("2")));
    m.write_file();
    EXPECT_EQ(read_bytes(path), "[Interface]\nA = 1\nB = 2\n");
    EXPECT_EQ(dir.entries(), std::set<std::string>{"old.conf"});
}

TEST(WriteFile, ReadAndWrittenBackIsUnchangedByteForByte)
{
    TempDir dir;
    const std::string original = "# c\n[Interface]\n  PrivateKey = abc=\n\n#! [Peer]\n#! PublicKey = x\n\n";
    write_bytes(dir.file("a.conf"), original);
    Vantrel m(dir.file("a.conf"));
    m.read_file();
    m.write_file(dir.file("b.conf"));
    EXPECT_EQ(read_bytes(dir.file("b.conf")), original);
}

TEST(WriteFile, DisableWriteReadEnableRoundTrip)
{
    TempDir dir;
    Vantrel m = model("[Interface]\nA = 1\n\n[Peer]\nPublicKey = p\n\nEndpoint = e\n");
    m.disable_peer(PeerKey(Item(std::string("p"))));
    m.write_file(dir.file("d.conf"));
    Vantrel back(dir.file("d.conf"));
    back.read_file();
    // The marker on an empty line loses its blank to trimming and reads back as a bare comment, which
    // enabling turns into the empty line it was.
    EXPECT_EQ(back.lines[5], "#!");
    EXPECT_TRUE(back.get_peers().empty());
    back.enable_peer(PeerKey(Item(std::string("p"))));
    EXPECT_EQ(back.lines, split("[Interface]\nA = 1\n\n[Peer]\nPublicKey = p\n\nEndpoint = e\n"));
    EXPECT_EQ(back.get_peer(PeerKey(Item(std::string("p")))).at("Endpoint"), vantrel::Value(std::string("e")));
}

TEST(WriteFile, FailureLeavesTargetAndFolderAsTheyWere)
{
    TempDir dir;
    fs::create_directory(dir.path() / "folder.conf");
    Vantrel m = model("[Interface]\n");
    EXPECT_THROW(m.write_file(dir.file("folder.conf")), std::system_error);
    EXPECT_THROW(m.write_file(dir.file("missing/x.conf")), std::system_error);
    EXPECT_EQ(dir.entries(), std::set<std::string>{"folder.conf"});
}

TEST(ReplaceFile, WithoutReplacingANameIsTakenOnlyWhileFree)
{
    TempDir dir;
    const vantrel::FileMode new_only{0600, false, false, false};
    vantrel::replace_file(dir.file("new.conf"), "first", new_only);
    EXPECT_EQ(read_bytes(dir.file("new.conf")), "first");
    EXPECT_THROW(vantrel::replace_file(dir.file("new.conf"), "second", new_only), std::system_error);
    EXPECT_EQ(read_bytes(dir.file("new.conf")), "first");
    EXPECT_EQ(dir.entries(), std::set<std::string>{"new.conf"});
}
