// Reading refuses, without waiting and before reading anything, what is no regular file and what is
// larger than the caller's limit.

#include "support/temp_dir.h"
#include "vantrel/file_io.h"
#include "vantrel/vantrel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

using namespace test_support;

namespace {

struct Refused {
    const char* name;
    void (*make)(const std::string& path);
    std::size_t limit;
    vantrel::ReadRefusal refusal;
};

void make_fifo(const std::string& path)
{
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
}

void make_device_link(const std::string& path)
{
    std::filesystem::create_symlink("/dev/zero", path);
}

// A gigabyte that takes no room on disk.
void make_sparse_gigabyte(const std::string& path)
{
    write_bytes(path, "");
    std::filesystem::resize_file(path, std::uintmax_t{1} << 30);
}

void make_one_byte_too_many(const std::string& path)
{
    write_bytes(path, std::string(65537, 'x'));
}

void PrintTo(const Refused& refused, std::ostream* out)
{
    *out << refused.name;
}

class ReadRefusal : public testing::TestWithParam<Refused> {};

} // namespace

// A FIFO without a writer would block an open that waits for one: the alarm ends a test that hangs.
TEST_P(ReadRefusal, IsMadeAtOnceAndNamesThePath)
{
    TempDir dir;
    const std::string path = dir.file("x.conf");
    GetParam().make(path);
    ::alarm(10);
    try {
        vantrel::read_file_bytes(path, GetParam().limit);
        ADD_FAILURE() << "read " << GetParam().name;
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), vantrel::make_error_code(GetParam().refusal));
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos);
    }
    ::alarm(0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadRefusal,
    testing::Values(Refused{"fifo", make_fifo, 65536, vantrel::ReadRefusal::not_regular_file},
                    Refused{"device", make_device_link, 65536, vantrel::ReadRefusal::not_regular_file},
                    Refused{"sparse", make_sparse_gigabyte, 65536, vantrel::ReadRefusal::too_large},
                    Refused{"over", make_one_byte_too_many, 65536, vantrel::ReadRefusal::too_large}),
    [](const testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

TEST(ReadFileBytes, AFileOfExactlyTheLimitIsRead)
{
    TempDir dir;
    write_bytes(dir.file("x.conf"), std::string(65536, 'x'));
    EXPECT_EQ(vantrel::read_file_bytes(dir.file("x.conf"), 65536).size(), 65536u);
}

// The model itself never waits on a FIFO either; it has no size limit of its own.
TEST(ReadFile, AFifoIsRefusedWithoutWaiting)
{
    TempDir dir;
    make_fifo(dir.file("x.conf"));
    vantrel::Vantrel model(dir.file("x.conf"));
    ::alarm(10);
    EXPECT_THROW(model.read_file(), std::system_error);
    ::alarm(0);
    EXPECT_EQ(model.lines, std::vector<std::string>{"[Interface]"});
}
