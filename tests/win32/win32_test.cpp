// The plain Win32 functions of the Windows implementations, run under Windows semantics (Wine in CI).
// Wine always reports an administrator and never elevates, so the elevated start cannot be tested here.

#include "brenx/platform/win32/admin.h"
#include "brenx/platform/win32/command_line.h"
#include "brenx/platform/win32/process.h"
#include "brenx/platform/win32/services.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <vector>

using namespace brenx::win32;

namespace {

const std::vector<std::vector<std::wstring>> ARGUMENT_CASES = {
    {L"plain"},
    {L"two words", L"x"},
    {L""},
    {L"say \"hi\""},
    {L"C:\\dir with blank\\"},
    {L"C:\\dir\\", L"trailing\\\\"},
    {L"a\\\"b", L"\\\\\"\\"},
    {L"tab\there"},
    {L"M\u016Fj tunel", L"\u6771\u4EAC"},
};

std::wstring child_path()
{
    std::wstring own = own_executable();
    return own.substr(0, own.find_last_of(L'\\') + 1) + L"argv_echo.exe";
}

std::string utf8(const std::wstring& text)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), result.data(), size, nullptr,
                          nullptr);
    return result;
}

} // namespace

TEST(CommandLine, QuotedArgumentsSplitBackWhole)
{
    for (const auto& arguments : ARGUMENT_CASES) {
        const std::wstring line = L"program.exe " + join_arguments(arguments);
        int count = 0;
        LPWSTR* words = ::CommandLineToArgvW(line.c_str(), &count);
        ASSERT_NE(words, nullptr);
        std::vector<std::wstring> back(words + 1, words + count);
        ::LocalFree(words);
        EXPECT_EQ(back, arguments) << utf8(line);
    }
}

TEST(Process, ChildReceivesEveryArgumentIntact)
{
    for (const auto& arguments : ARGUMENT_CASES) {
        const ProcessOutcome outcome = run_hidden(child_path(), arguments);
        ASSERT_TRUE(outcome.started) << utf8(error_text(outcome.start_error));
        std::string expected;
        for (const auto& argument : arguments) {
            expected += utf8(argument) + "\n";
        }
        std::string output = outcome.output;
        output.erase(std::remove(output.begin(), output.end(), '\r'), output.end());
        EXPECT_EQ(output, expected);
        EXPECT_EQ(outcome.exit_code, 0u);
    }
}

TEST(Process, ExitStatusOfAHiddenChildIsRead)
{
    ::SetEnvironmentVariableW(L"ARGV_ECHO_EXIT", L"3");
    const ProcessOutcome outcome = run_hidden(child_path(), {L"x"});
    ::SetEnvironmentVariableW(L"ARGV_ECHO_EXIT", nullptr);
    ASSERT_TRUE(outcome.started);
    EXPECT_EQ(outcome.exit_code, 3u);
}

TEST(Process, MissingProgramDoesNotStartAndSaysWhy)
{
    const ProcessOutcome outcome = run_hidden(L"C:\\nonexistent\\wg.exe", {L"show"});
    EXPECT_FALSE(outcome.started);
    EXPECT_NE(outcome.start_error, 0u);
    EXPECT_FALSE(error_text(outcome.start_error).empty());
}

TEST(Services, UnknownServiceDoesNotExist)
{
    EXPECT_FALSE(service_exists(L"WireGuardTunnelbrenx-no-such-tunnel"));
}

TEST(Admin, LookedUpCheckAgreesWithTheShell)
{
    EXPECT_EQ(is_user_an_admin(), ::IsUserAnAdmin() != FALSE);
}
