// Writing where files have permission bits and symbolic links, and a write that fails part-way.

#include "model_text.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace test_support;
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

TEST(WriteFile, NewFileGetsMode0640)
{
    TempDir dir;
    model("[Interface]\n").write_file(dir.file("new.conf"));
    EXPECT_EQ(mode_of(dir.file("new.conf")), 0640u);
}

TEST(WriteFile, ExistingFileKeepsItsBits)
{
    TempDir dir;
    const std::string path = dir.file("old.conf");
    write_bytes(path, "[Interface]\n");
    ::chmod(path.c_str(), 0600);
    Vantrel m(path);
    m.read_file();
    m.write_file();
    EXPECT_EQ(mode_of(path), 0600u);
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

