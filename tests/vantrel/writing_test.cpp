#include "model_text.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace test_support;
using vantrel::Item;
using vantrel::PeerKey;
using vantrel::Vantrel;

namespace fs = std::filesystem;

namespace {

unsigned mode_of(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Lowers the largest file this process may write, so a write fails part-way as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_handler_);
    }

private:
    rlimit saved_{};
    void (*previous_handler_)(int) = nullptr;
};

} // namespace

TEST(WriteFile, NewFileGetsLfLinesAndMode0640)
{
    TempDir dir;
    Vantrel m = model("[Interface]\nA = 1\n\n[Peer]\nPublicKey = p\n");
    m.write_file(dir.file("new.conf"));
    EXPECT_EQ(read_bytes(dir.file("new.conf")), "[Interface]\nA = 1\n\n[Peer]\nPublicKey = p\n");
    EXPECT_EQ(mode_of(dir.file("new.conf")), 0640u);
    EXPECT_EQ(m.filename(), "/nonexistent/test.conf");
    EXPECT_EQ(dir.entries(), std::set<std::string>{"new.conf"});

    Vantrel empty = model("");
    empty.write_file(dir.file("empty.conf"));
    EXPECT_EQ(read_bytes(dir.file("empty.conf")), "");
}

TEST(WriteFile, ExistingFileKeepsItsBitsAndDefaultTargetIsTheFileName)
{
    TempDir dir;
    const std::string path = dir.file("old.conf");
    write_bytes(path, "[Interface]\r\nA = 1\r\n");
    ::chmod(path.c_str(), 0600);
    Vantrel m(path);
    m.read_file();
    m.add_attr(std::nullopt, "B", Item(std::string("2")));
    m.write_file();
    EXPECT_EQ(read_bytes(path), "[Interface]\nA = 1\nB = 2\n");
    EXPECT_EQ(mode_of(path), 0600u);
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
    // The marker on an empty line loses its blank to trimming and reads back as a bare comment.
    EXPECT_EQ(back.lines[5], "#!");
    EXPECT_TRUE(back.get_peers().empty());
    back.enable_peer(PeerKey(Item(std::string("p"))));
    EXPECT_EQ(back.lines, split("[Interface]\nA = 1\n\n[Peer]\nPublicKey = p\n#!\nEndpoint = e\n"));
}

TEST(WriteFile, SymbolicLinkIsFollowedAndStays)
{
    TempDir dir;
    write_bytes(dir.file("real.conf"), "old\n");
    fs::create_symlink("real.conf", dir.path() / "link.conf");
    Vantrel m = model("[Interface]\n");
    m.write_file(dir.file("link.conf"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.conf"));
    EXPECT_EQ(read_bytes(dir.file("real.conf")), "[Interface]\n");
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"real.conf", "link.conf"}));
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

TEST(WriteFile, WriteFailingPartWayKeepsTheOldContent)
{
    TempDir dir;
    const std::string path = dir.file("wg.conf");
    write_bytes(path, "[Interface]\nA = 1\n");
    Vantrel m = model("[Interface]\n" + std::string(8192, 'x') + "\n");
    try {
        FileSizeLimit limit(4096);
        m.write_file(path);
        ADD_FAILURE() << "the write did not fail";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::make_error_code(std::errc::file_too_large));
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos);
    }
    EXPECT_EQ(read_bytes(path), "[Interface]\nA = 1\n");
    EXPECT_EQ(dir.entries(), std::set<std::string>{"wg.conf"});
}
