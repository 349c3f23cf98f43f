// The plain Win32 functions of the Windows implementations, run under Windows semantics (Wine in CI).
// Wine always reports an administrator and starts a "runas" request without a prompt, so the elevation
// prompt itself is not exercised here.

#include "brenx/platform/win32/admin.h"
#include "brenx/platform/win32/command_line.h"
#include "brenx/platform/win32/process.h"
#include "brenx/platform/win32/services.h"
#include "support/utf8.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <vector>

using namespace brenx::win32;
using test_support::utf8;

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

std::wstring beside_tests(const std::wstring& name)
{
    std::wstring own = own_executable();
    return own.substr(0, own.find_last_of(L'\\') + 1) + name;
}

std::wstring child_path()
{
    return beside_tests(L"argv_echo.exe");
}

// Sets an environment variable for the children started in one test.
class ChildEnvironment {
public:
    ChildEnvironment(const wchar_t* name, const wchar_t* value) : name_(name) { ::SetEnvironmentVariableW(name, value); }
    ~ChildEnvironment() { ::SetEnvironmentVariableW(name_, nullptr); }
    ChildEnvironment(const ChildEnvironment&) = delete;
    ChildEnvironment& operator=(const ChildEnvironment&) = delete;

private:
    const wchar_t* name_;
};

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
    ChildEnvironment exit_status(L"ARGV_ECHO_EXIT", L"3");
    const ProcessOutcome outcome = run_hidden(child_path(), {L"x"});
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

TEST(Elevated, StartedProgramIsWaitedForWithinTheLimit)
{
    struct Case {
        const wchar_t* sleep_ms;
        unsigned long limit_ms;
        bool ended;
    };
    for (const Case& c : {Case{L"0", 20'000, true}, Case{L"3000", 100, false}}) {
        ChildEnvironment exit_status(L"ARGV_ECHO_EXIT", L"3");
        ChildEnvironment sleep(L"ARGV_ECHO_SLEEP_MS", c.sleep_ms);
        const ElevatedOutcome outcome = run_elevated(child_path(), L"/uninstalltunnelservice x", c.limit_ms);
        ASSERT_TRUE(outcome.started) << utf8(error_text(outcome.start_error));
        EXPECT_EQ(outcome.ended, c.ended) << utf8(c.sleep_ms);
        if (c.ended) {
            EXPECT_EQ(outcome.exit_code, 3u);
        }
    }
}

TEST(Elevated, MissingProgramDoesNotStartAndSaysWhy)
{
    const ElevatedOutcome outcome = run_elevated(L"C:\\nonexistent\\wireguard.exe", L"/uninstalltunnelservice x", 1000);
    EXPECT_FALSE(outcome.started);
    EXPECT_NE(outcome.start_error, 0u);
}

// A service named as the WireGuard client names a tunnel's service, made in the service manager for one test.
class TunnelService : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager_ = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        ASSERT_NE(manager_, nullptr);
        const std::wstring binary = L"\"" + own_executable() + L"\"";
        service_ = ::CreateServiceW(manager_, tunnel_service_name(L"brenx-test").c_str(), L"brenx test tunnel",
                                    SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START,
                                    SERVICE_ERROR_NORMAL, binary.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(service_, nullptr) << ::GetLastError();
    }
    void TearDown() override
    {
        if (service_ != nullptr) {
            ::DeleteService(service_);
            ::CloseServiceHandle(service_);
        }
        if (manager_ != nullptr) {
            ::CloseServiceHandle(manager_);
        }
    }

    SC_HANDLE manager_ = nullptr;
    SC_HANDLE service_ = nullptr;
};

TEST_F(TunnelService, QueryAnswersWhatTheServiceManagerSays)
{
    struct Case {
        std::wstring name;
        ServiceAnswer answer;
    };
    const Case cases[] = {
        {tunnel_service_name(L"brenx-test"), ServiceAnswer::exists},
        {L"WireGuardTunnel$brenx-test", ServiceAnswer::exists},
        {L"WireGuardTunnelbrenx-test", ServiceAnswer::missing},
        {tunnel_service_name(L"brenx-no-such-tunnel"), ServiceAnswer::missing},
        {L"", ServiceAnswer::unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(query_service(c.name), c.answer) << utf8(c.name);
    }
}

TEST_F(TunnelService, DeletedServiceIsMissing)
{
    ASSERT_TRUE(::DeleteService(service_));
    ::CloseServiceHandle(service_);
    service_ = nullptr;
    EXPECT_EQ(query_service(tunnel_service_name(L"brenx-test")), ServiceAnswer::missing);
}

TEST(Admin, LookedUpCheckAgreesWithTheShell)
{
    EXPECT_EQ(is_user_an_admin(), ::IsUserAnAdmin() != FALSE);
}
