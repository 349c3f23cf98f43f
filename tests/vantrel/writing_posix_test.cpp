// Writing where files have permission bits and symbolic links, and a write that fails part-way.

#include "model_text.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace test_support;
using vantrel::Vantrel;

namespace fs = std::filesystem;

namespace {

struct stat status_of(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

unsigned mode_of(const std::string& path)
{
    return status_of(path).st_mode & 07777;
}

// Sets the process's umask for one test and puts the previous one back.
class Umask {
public:
    explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;
    ~Umask() { ::umask(saved_); }

private:
    mode_t saved_;
};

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

TEST(WriteFile, NewFileHonoursTheUmask)
{
    const struct {
        mode_t umask;
        unsigned expected;
    } cases[] = {{077, 0600u}, {022, 0640u}, {027, 0640u}, {0, 0640u}};
    for (const auto& c : cases) {
        TempDir dir;
        Umask mask(c.umask);
        model("[Interface]\n").write_file(dir.file("new.conf"));
        EXPECT_EQ(mode_of(dir.file("new.conf")), c.expected) << std::oct << c.umask;
    }
}

TEST(WriteFile, ExistingFileKeepsItsOwnerAndGroup)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another owner needs root";
    }
    TempDir dir;
    const std::string path = dir.file("owned.conf");
    write_bytes(path, "[Interface]\n");
    ASSERT_EQ(::chown(path.c_str(), 4242, 4343), 0);
    ::chmod(path.c_str(), 0604);
    Umask mask(077);
    Vantrel m(path);
    m.read_file();
    m.write_file();
    const struct stat st = status_of(path);
    EXPECT_EQ(st.st_uid, 4242u);
    EXPECT_EQ(st.st_gid, 4343u);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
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

// A writer that may not give the file to its old owner still replaces it, and the file becomes its own.
TEST(WriteFile, WriterThatMayNotKeepTheOwnerStillReplacesTheFile)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "acting as another user needs root";
    }
    constexpr uid_t nobody = 65534;
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    const std::string path = dir.file("theirs.conf");
    write_bytes(path, "old\n");
    ASSERT_EQ(::chown(path.c_str(), 4242, 4343), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int code = 1;
        if (::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0) {
            try {
                model("[Interface]\n").write_file(path);
                code = 0;
            } catch (...) {
            }
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(read_bytes(path), "[Interface]\n");
    EXPECT_EQ(status_of(path).st_uid, nobody);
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

