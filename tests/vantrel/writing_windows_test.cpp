// Replacing a file that another program holds open for a moment, as virus scanners and indexers do.

#include "support/temp_dir.h"
#include "vantrel/file_io.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <system_error>
#include <thread>

namespace {

using test_support::TempDir;

const vantrel::FileMode MODE{0600, true};

// Opens the file without sharing it (nothing else may open, rename or replace it) for `held`, then sets
// `released`.
std::thread hold_file(const std::string& path, std::chrono::milliseconds held, std::atomic<bool>& released)
{
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE) << ::GetLastError();
    return std::thread([file, held, &released] {
        std::this_thread::sleep_for(held);
        ::CloseHandle(file);
        released = true;
    });
}

// A configuration written once, to be replaced while another program holds it.
class ReplaceHeldFile : public testing::Test {
protected:
    void SetUp() override { vantrel::replace_file(path, "old\n", MODE); }

    const TempDir dir;
    const std::string path = dir.file("held.conf");
    std::atomic<bool> released = false;
};

TEST_F(ReplaceHeldFile, WaitsForAFileHeldBriefly)
{
    std::thread holder = hold_file(path, std::chrono::milliseconds(300), released);
    vantrel::replace_file(path, "new\n", MODE);
    holder.join();
    EXPECT_EQ(vantrel::read_file_bytes(path), "new\n");
}

TEST_F(ReplaceHeldFile, GivesUpOnAFileHeldLong)
{
    std::thread holder = hold_file(path, std::chrono::milliseconds(6000), released);
    EXPECT_THROW(vantrel::replace_file(path, "new\n", MODE), std::system_error);
    EXPECT_FALSE(released) << "the replace waited until the file was let go";
    holder.join();
    EXPECT_EQ(vantrel::read_file_bytes(path), "old\n");
}

} // namespace
