// The plain Win32 functions of the Windows implementations, run under Windows semantics (Wine in CI).
// Wine always reports an administrator and starts a "runas" request without a prompt, so neither the
// administrator check's refusal nor the elevation prompt is exercised here.

#include "brenx/platform/win32/admin.h"
#include "brenx/platform/win32/command_line.h"
#include "brenx/platform/win32/icu.h"
#include "brenx/platform/win32/process.h"
#include "brenx/platform/win32/services.h"
#include "support/utf8.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <optional>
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

namespace fake_icu {

constexpr int OVERFLOW_STATUS = 15;
int open_status = 0;
int transform_status = 0;

void* open(const char16_t*, std::int32_t, int, const char16_t*, std::int32_t, void*, int* status)
{
    static int transliterator;
    *status = open_status;
    return open_status == 0 ? &transliterator : nullptr;
}

// Doubles every character, in place as ICU works: a result that does not fit leaves the buffer spoilt and
// reports the length it needs.
void transform(const void*, char16_t* text, std::int32_t* length, std::int32_t capacity, std::int32_t,
               std::int32_t* limit, int* status)
{
    std::u16string result;
    for (std::int32_t i = 0; i < *length; ++i) {
        result.append(2, text[i]);
    }
    const auto needed = static_cast<std::int32_t>(result.size());
    std::fill(text, text + capacity, u'?');
    *length = needed;
    *limit = needed;
    if (transform_status != 0) {
        *status = transform_status;
    } else if (needed > capacity) {
        *status = OVERFLOW_STATUS;
    } else {
        std::copy(result.begin(), result.end(), text);
        *status = 0;
    }
}

void close(void*) {}

} // namespace fake_icu

TEST(Icu, TransliterationStartsAgainFromTheTextWhenItGrows)
{
    struct Case {
        int open_status;
        int transform_status;
        std::u16string text;
        std::optional<std::u16string> result;
    };
    const Case cases[] = {
        {0, 0, u"ab\u4eac", u"aabb\u4eac\u4eac"},
        {0, 0, u"", u""},
        {1, 0, u"ab", std::nullopt},
        {0, 1, u"ab", std::nullopt},
    };
    const IcuFunctions icu{fake_icu::open, fake_icu::transform, fake_icu::close};
    for (const Case& c : cases) {
        fake_icu::open_status = c.open_status;
        fake_icu::transform_status = c.transform_status;
        const IcuTransliterator transliterator(icu, u"Any-Latin; Latin-ASCII");
        EXPECT_EQ(transliterator.is_open(), c.open_status == 0);
        EXPECT_EQ(transliterator.transliterate(c.text), c.result) << c.open_status << c.transform_status;
    }
}

// Wine carries no ICU: a DLL of that name beside the program must not be taken for it, one in the system
// folder must. The stand-in turns letters into capitals.
TEST(Icu, LoadedFromTheSystemFolderOnly)
{
    const auto stand_in_used = [] {
        const std::optional<IcuFunctions> icu = load_system_icu();
        return icu && IcuTransliterator(*icu, u"x").transliterate(u"abc") == u"ABC";
    };
    ASSERT_EQ(::GetFileAttributesW(beside_tests(L"icu.dll").c_str()) != INVALID_FILE_ATTRIBUTES, true);
    EXPECT_FALSE(stand_in_used());

    std::wstring system_folder(MAX_PATH, L'\0');
    system_folder.resize(::GetSystemDirectoryW(system_folder.data(), MAX_PATH));
    const std::wstring system_icu = system_folder + L"\\icu.dll";
    ASSERT_EQ(::GetFileAttributesW(system_icu.c_str()), INVALID_FILE_ATTRIBUTES) << "this system has an ICU";
    ASSERT_TRUE(::CopyFileW(beside_tests(L"icu.dll").c_str(), system_icu.c_str(), TRUE));
    EXPECT_TRUE(stand_in_used());

    // Gone again, so that nothing run later in this system takes the stand-in for ICU.
    ::FreeLibrary(::GetModuleHandleW(system_icu.c_str()));
    EXPECT_TRUE(::DeleteFileW(system_icu.c_str())) << ::GetLastError();
}
