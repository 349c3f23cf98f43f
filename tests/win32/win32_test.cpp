// The plain Win32 functions of the Windows implementations, run under Windows semantics (Wine in CI).
// Wine always reports an administrator and starts a "runas" request without a prompt, so neither the
// administrator check's refusal nor the elevation prompt is exercised here.

#include "brenx/platform/win32/admin.h"
#include "brenx/platform/win32/command_line.h"
#include "brenx/platform/win32/folders.h"
#include "brenx/platform/win32/icu.h"
#include "brenx/platform/win32/process.h"
#include "brenx/platform/win32/services.h"
#include "support/utf8.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>
#include <shellapi.h>

#include <algorithm>
#include <optional>
#include <vector>

using namespace brenx::win32;
using test_support::utf8;

namespace {

// Shared by the three tests below that quote, split and pass on arguments. A backslash is literal
// to the Windows splitter unless a quote follows the run of backslashes, so `C:\dir with blank\`
// needs quotes for its blanks and a doubled last backslash, or that backslash would escape the
// closing quote. The empty argument must survive as a word of its own.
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

// Keeps the program's path up to and including its last backslash and appends the name:
// `C:\t\a.exe` with `b.dll` gives `C:\t\b.dll`. Without a backslash, npos + 1 wraps to 0 and the
// bare name comes back.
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
    // The variable is set in this process, so the object must exist before the child that should
    // inherit it is started.
    ChildEnvironment(const wchar_t* name, const wchar_t* value) : name_(name) { ::SetEnvironmentVariableW(name, value); }
    // A null value removes the variable, whatever it held before, so children of later tests start
    // without it.
    ~ChildEnvironment() { ::SetEnvironmentVariableW(name_, nullptr); }
    // A copy's destructor would remove the variable while the first object is still in scope.
    ChildEnvironment(const ChildEnvironment&) = delete;
    ChildEnvironment& operator=(const ChildEnvironment&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const wchar_t* name_;
};

} // namespace

TEST(CommandLine, QuotedArgumentsSplitBackWhole)
{
    for (const auto& arguments : ARGUMENT_CASES) {
        // The system splits the first word by rules of its own, so a program name stands there and
        // the arguments follow as ordinary words.
        const std::wstring line = L"program.exe " + join_arguments(arguments);
        int count = 0;
        LPWSTR* words = ::CommandLineToArgvW(line.c_str(), &count);
        ASSERT_NE(words, nullptr);
        // Skips the program name. For the case with one empty argument count must be 2; had the
        // quoting dropped it, this list would be empty and differ from the expected one.
        std::vector<std::wstring> back(words + 1, words + count);
        ::LocalFree(words);
        EXPECT_EQ(back, arguments) << utf8(line);
    }
}

TEST(CommandLine, SplitsAsTheSystemSplits)
{
    for (const auto& arguments : ARGUMENT_CASES) {
        // The quoted program path holds a blank, and the comparison below keeps the first word, so
        // split_command_line must match the system on that word too.
        const std::wstring line = L"\"C:\\Program Files\\x.exe\" " + join_arguments(arguments);
        int count = 0;
        LPWSTR* words = ::CommandLineToArgvW(line.c_str(), &count);
        ASSERT_NE(words, nullptr);
        const std::vector<std::wstring> system(words, words + count);
        ::LocalFree(words);
        EXPECT_EQ(split_command_line(line), system) << utf8(line);
    }
}

TEST(Process, ChildReceivesEveryArgumentIntact)
{
    for (const auto& arguments : ARGUMENT_CASES) {
        const ProcessOutcome outcome = run_hidden(child_path(), arguments, 20'000);
        ASSERT_TRUE(outcome.started) << utf8(error_text(outcome.start_error));
        std::string expected;
        for (const auto& argument : arguments) {
            // One line per argument, so an empty one still shows: the case `{L""}` expects a
            // single newline.
            expected += utf8(argument) + "\n";
        }
        std::string output = outcome.output;
        // Line ends may arrive as "\r\n". No argument in the table holds a carriage return, so
        // removing them all hides no difference.
        output.erase(std::remove(output.begin(), output.end(), '\r'), output.end());
        EXPECT_EQ(output, expected);
        EXPECT_EQ(outcome.exit_code, 0u);
    }
}

TEST(Process, ExitStatusOfAHiddenChildIsRead)
{
    // A status other than 0, so that a real exit code can be told from a zero left by default.
    ChildEnvironment exit_status(L"ARGV_ECHO_EXIT", L"3");
    const ProcessOutcome outcome = run_hidden(child_path(), {L"x"}, 20'000);
    ASSERT_TRUE(outcome.started);
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.exit_code, 3u);
}

TEST(Process, ChildStillRunningAtTheLimitIsEnded)
{
    ChildEnvironment sleep(L"ARGV_ECHO_SLEEP_MS", L"20000");
    // The limit of 300 lies far below the 20000 asked of the child, so the child cannot end by
    // itself first.
    const ProcessOutcome outcome = run_hidden(child_path(), {L"x"}, 300);
    ASSERT_TRUE(outcome.started);
    EXPECT_TRUE(outcome.timed_out);
}

// A process the child leaves running, holding the child's output pipes, is not waited for.
TEST(Process, ProcessLeftRunningByTheChildIsNotAwaited)
{
    // Longer than the 20'000 limit below, so a wait for the process left behind would show as a
    // timeout or as a process already gone.
    ChildEnvironment leave(L"ARGV_ECHO_LEAVE_RUNNING_MS", L"60000");
    const ProcessOutcome outcome = run_hidden(child_path(), {}, 20'000);
    ASSERT_TRUE(outcome.started);
    EXPECT_FALSE(outcome.timed_out);
    const std::size_t at = outcome.output.find("pid ");
    ASSERT_NE(at, std::string::npos) << outcome.output;
    // Skips the four characters of "pid "; stoul then stops at the first character that is not a
    // digit.
    const DWORD pid = std::stoul(outcome.output.substr(at + 4));
    ASSERT_NE(pid, 0u);
    // SYNCHRONIZE is needed for the wait below, PROCESS_TERMINATE for ending the process
    // afterwards.
    const HANDLE left = ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
    ASSERT_NE(left, nullptr) << "the copy had ended: its end was waited for";
    // Opening alone proves little, since an ended process can be opened while someone holds a
    // handle to it. A wait of zero returns at once, and WAIT_TIMEOUT means the process still runs.
    EXPECT_EQ(::WaitForSingleObject(left, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    ::TerminateProcess(left, 0);
    ::CloseHandle(left);
}

TEST(Process, MissingProgramDoesNotStartAndSaysWhy)
{
    const ProcessOutcome outcome = run_hidden(L"C:\\nonexistent\\wg.exe", {L"show"}, 20'000);
    EXPECT_FALSE(outcome.started);
    EXPECT_NE(outcome.start_error, 0u);
    EXPECT_FALSE(error_text(outcome.start_error).empty());
}

// A service named as the WireGuard client names a tunnel's service, made in the service manager for one test.
class TunnelService : public ::testing::Test {
protected:
    // Registers the test program itself as a demand-start service. Nothing starts it, so it stays
    // stopped throughout. A failed assertion here skips the test's body, but TearDown still runs.
    void SetUp() override
    {
        manager_ = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        ASSERT_NE(manager_, nullptr);
        // Quoted because the path may hold blanks; the command line test expects the quotes back
        // as well.
        const std::wstring binary = L"\"" + own_executable() + L"\"";
        service_ = ::CreateServiceW(manager_, tunnel_service_name(L"brenx-test").c_str(), L"brenx test tunnel",
                                    SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START,
                                    SERVICE_ERROR_NORMAL, binary.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(service_, nullptr) << ::GetLastError();
    }
    // Either handle may be null, after a failed SetUp or when a test has closed the service
    // itself. DeleteService only marks the service; it disappears once its last handle is closed.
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
    // Owned by the fixture: a test that closes it must set it to null.
    SC_HANDLE service_ = nullptr;
};

TEST_F(TunnelService, QueryAnswersWhatTheServiceManagerSays)
{
    struct Case {
        std::wstring name;
        ServiceState state;
    };
    // The literal names pin the "$" between prefix and tunnel name: without it no such service
    // exists. An empty name must give unknown, not missing, so a question that cannot be asked is
    // kept apart from an absent service.
    const Case cases[] = {
        {tunnel_service_name(L"brenx-test"), ServiceState::stopped},
        {L"WireGuardTunnel$brenx-test", ServiceState::stopped},
        {L"WireGuardTunnelbrenx-test", ServiceState::missing},
        {tunnel_service_name(L"brenx-no-such-tunnel"), ServiceState::missing},
        {L"", ServiceState::unknown},
    };
    SystemServiceManager manager;
    for (const Case& c : cases) {
        EXPECT_EQ(manager.query(c.name).state, c.state) << utf8(c.name);
    }
}

TEST_F(TunnelService, CommandLineIsTheOneTheServiceWasMadeWith)
{
    SystemServiceManager manager;
    // The stored text must come back with its quotes, and an absent service gives no value rather
    // than an empty string.
    EXPECT_EQ(manager.command_line(tunnel_service_name(L"brenx-test")), L"\"" + own_executable() + L"\"");
    EXPECT_EQ(manager.command_line(tunnel_service_name(L"brenx-no-such-tunnel")), std::nullopt);
}

// The held service still answers once deleted, as long as it is held: a stop can be asked again.
TEST_F(TunnelService, HeldServiceAnswersAfterItsDeletionAndGoesWithItsLastHandle)
{
    SystemServiceManager manager;
    auto held = manager.hold(tunnel_service_name(L"brenx-test"));
    ASSERT_TRUE(held->remove());
    EXPECT_TRUE(held->remove()); // already marked
    ::CloseServiceHandle(service_);
    // Keeps TearDown from deleting and closing the handle a second time. With the fixture's handle
    // closed, the entry now lives on through `held`.
    service_ = nullptr;
    EXPECT_EQ(held->query().state, ServiceState::stopped);
    // Releases the last handle, so the service manager drops the marked service and the answer
    // turns from stopped to missing.
    held.reset();
    EXPECT_EQ(manager.query(tunnel_service_name(L"brenx-test")).state, ServiceState::missing);
    // Holding an absent service still yields an object to ask, not a null pointer.
    EXPECT_EQ(manager.hold(tunnel_service_name(L"brenx-test"))->query().state, ServiceState::missing);
}

namespace fake_icu {

// The value ICU gives U_BUFFER_OVERFLOW_ERROR, which tells a caller to retry with more room.
constexpr int OVERFLOW_STATUS = 15;
// The fakes are passed as plain function pointers, so the test steers them through these two
// globals and must set both before each case.
int open_status = 0;
int transform_status = 0;

void* open(const char16_t*, std::int32_t, int, const char16_t*, std::int32_t, void*, int* status)
{
    // Its address serves as a non-null handle; nothing reads it, and close has nothing to release.
    static int transliterator;
    *status = open_status;
    return open_status == 0 ? &transliterator : nullptr;
}

// Doubles every character, in place as ICU works: a result that does not fit leaves the buffer spoilt and
// reports the length it needs.
void transform(const void*, char16_t* text, std::int32_t* length, std::int32_t capacity, std::int32_t,
               std::int32_t* limit, int* status)
{
    // Built apart, because `text` is both input and output and is overwritten below.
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
    // Covers a result twice as long as its text, an empty text, a failed open and a failed
    // transform. Both failures must give no value, which differs from the empty result of an empty
    // text.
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
    // Loads ICU anew on each call, so the same check serves before and after the copy. It is false
    // both when no ICU is found and when the one found does not capitalize.
    const auto stand_in_used = [] {
        const std::optional<IcuFunctions> icu = load_system_icu();
        return icu && IcuTransliterator(*icu, u"x").transliterate(u"abc") == u"ABC";
    };
    ASSERT_EQ(::GetFileAttributesW(beside_tests(L"icu.dll").c_str()) != INVALID_FILE_ATTRIBUTES, true);
    EXPECT_FALSE(stand_in_used());

    std::wstring system_folder(MAX_PATH, L'\0');
    // The call returns the length without the terminator, which trims the buffer to the path
    // itself.
    system_folder.resize(::GetSystemDirectoryW(system_folder.data(), MAX_PATH));
    const std::wstring system_icu = system_folder + L"\\icu.dll";
    // The test later deletes this file, so it must stop here if the system already has one.
    ASSERT_EQ(::GetFileAttributesW(system_icu.c_str()), INVALID_FILE_ATTRIBUTES) << "this system has an ICU";
    ASSERT_TRUE(::CopyFileW(beside_tests(L"icu.dll").c_str(), system_icu.c_str(), TRUE));
    EXPECT_TRUE(stand_in_used());

    // Gone again, so that nothing run later in this system takes the stand-in for ICU.
    ::FreeLibrary(::GetModuleHandleW(system_icu.c_str()));
    // Deleting works only once the library is unloaded, hence the FreeLibrary before it.
    EXPECT_TRUE(::DeleteFileW(system_icu.c_str())) << ::GetLastError();
}

TEST(Folders, OwnProgramFolderHoldsTheRunningProgram)
{
    const std::wstring folder = own_program_folder();
    // Callers append a file name directly, as the next line does, so the trailing backslash is
    // part of the result.
    ASSERT_EQ(folder.back(), L'\\');
    EXPECT_NE(::GetFileAttributesW((folder + L"win32_tests.exe").c_str()), INVALID_FILE_ATTRIBUTES);
}

namespace {

// The access list's entries as SDDL text, one per entry, for a folder or file.
std::vector<std::wstring> access_entries(const std::wstring& path, bool* is_protected)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // Points into `descriptor`, so it must not be used after, or freed apart from, that one
    // allocation.
    PACL access_list = nullptr;
    EXPECT_EQ(::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                      &access_list, nullptr, &descriptor),
              ERROR_SUCCESS);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ::GetSecurityDescriptorControl(descriptor, &control, &revision);
    *is_protected = (control & SE_DACL_PROTECTED) != 0;
    std::vector<std::wstring> entries;
    // A null list, which means unrestricted access, yields no entries and so cannot equal the
    // expected three.
    for (DWORD i = 0; access_list != nullptr && i < access_list->AceCount; ++i) {
        void* entry = nullptr;
        ::GetAce(access_list, i, &entry);
        // Allow and deny entries share the layout of header, mask and SID, so one cast reads both;
        // the type goes into the text to tell them apart.
        const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        LPWSTR sid = nullptr;
        ::ConvertSidToStringSidW(const_cast<DWORD*>(&allowed->SidStart), &sid);
        // Gives, for example, "0 2032127 S-1-5-18" for full control. The inheritance flags are
        // left out, so an inherited entry compares equal to one set directly.
        entries.push_back(std::to_wstring(allowed->Header.AceType) + L" " + std::to_wstring(allowed->Mask) + L" " + sid);
        ::LocalFree(sid);
    }
    ::LocalFree(descriptor);
    // Sorted so that the comparison does not depend on the order of entries; the expected list is
    // sorted too.
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::wstring own_user_sid()
{
    HANDLE token = nullptr;
    ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token);
    // Receives the TOKEN_USER and the SID its pointer refers to, so it must live until the SID has
    // been turned into text.
    std::vector<char> buffer(1024);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, buffer.data(), static_cast<DWORD>(buffer.size()), &size);
    ::CloseHandle(token);
    LPWSTR text = nullptr;
    ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text);
    std::wstring sid(text);
    ::LocalFree(text);
    return sid;
}

} // namespace

TEST(Folders, ProtectedFolderGrantsSystemAdministratorsAndTheUserAlone)
{
    const std::wstring folder = beside_tests(L"protected-folder");
    ::RemoveDirectoryW(folder.c_str());
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr)) << ::GetLastError();
    EXPECT_EQ(protect_folder(folder), 0u);

    // Must follow the text format of access_entries: type, mask, SID.
    const std::wstring full_control = std::to_wstring(ACCESS_ALLOWED_ACE_TYPE) + L" " + std::to_wstring(FILE_ALL_ACCESS) + L" ";
    // S-1-5-18 is the local system account and S-1-5-32-544 the Administrators group.
    std::vector<std::wstring> expected{full_control + L"S-1-5-18", full_control + L"S-1-5-32-544",
                                       full_control + own_user_sid()};
    std::sort(expected.begin(), expected.end());
    bool is_protected = false;
    EXPECT_EQ(access_entries(folder, &is_protected), expected);
    // The protected flag keeps the parent folder's inheritable entries out, now and when they
    // change later.
    EXPECT_TRUE(is_protected);

    // What is made inside inherits the same entries.
    const std::wstring file = folder + L"\\inside.conf";
    HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    ::CloseHandle(handle);
    EXPECT_EQ(access_entries(file, &is_protected), expected);

    ::DeleteFileW(file.c_str());
    ::RemoveDirectoryW(folder.c_str());
}

// A library named without a path is not taken from the working folder once the process keeps to
// the system's and its own folders. (The last test here: the setting holds for the rest of the process.)
TEST(Admin, NamedLibrariesAreNotTakenFromTheWorkingFolderOrPath)
{
    const std::wstring folder = beside_tests(L"library-plant");
    ::CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring planted = folder + L"\\brenx_planted.dll";
    // A loadable library under a name of its own, so the refusal below comes from the search and
    // not from a bad file.
    ASSERT_TRUE(::CopyFileW(beside_tests(L"icu.dll").c_str(), planted.c_str(), FALSE)) << ::GetLastError();
    std::wstring working(MAX_PATH, L'\0');
    // Kept to return to at the end: a folder cannot be removed while it is the working folder.
    working.resize(::GetCurrentDirectoryW(MAX_PATH, working.data()));
    ASSERT_TRUE(::SetCurrentDirectoryW(folder.c_str()));

    ASSERT_TRUE(load_libraries_from_system_and_program_folders());
    EXPECT_EQ(::LoadLibraryW(L"brenx_planted.dll"), nullptr);

    ::SetCurrentDirectoryW(working.c_str());
    ::DeleteFileW(planted.c_str());
    ::RemoveDirectoryW(folder.c_str());
}

#ifdef BRENX_EXE
// The program carries its icon, a manifest and the project's version where Windows looks for them.
TEST(ProgramResources, IconManifestAndVersion)
{
    const std::string path = BRENX_EXE; // ASCII: the build's own path
    const std::wstring program(path.begin(), path.end());
    // Mapped for its resources only, so none of the program's code runs.
    HMODULE image = ::LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(image, nullptr) << ::GetLastError();
    EXPECT_NE(::FindResourceA(image, MAKEINTRESOURCEA(1), RT_GROUP_ICON), nullptr);
    // Windows looks for a program's manifest under number 1.
    const HRSRC manifest = ::FindResourceA(image, MAKEINTRESOURCEA(1), RT_MANIFEST);
    ASSERT_NE(manifest, nullptr);
    // Resource data carries no terminator, so its size gives the length. The copy also outlives
    // the FreeLibrary below.
    const std::string text(static_cast<const char*>(::LockResource(::LoadResource(image, manifest))),
                           ::SizeofResource(image, manifest));
    EXPECT_NE(text.find("supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\""), std::string::npos);
    EXPECT_EQ(text.find("dpiAware"), std::string::npos);
    ::FreeLibrary(image);

    DWORD ignored = 0;
    std::vector<char> info(::GetFileVersionInfoSizeW(program.c_str(), &ignored));
    // The size is 0 when the program has no version resource.
    ASSERT_FALSE(info.empty());
    ASSERT_TRUE(::GetFileVersionInfoW(program.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
    wchar_t* version = nullptr;
    UINT length = 0;
    // The block name joins language 0409, US English, and code page 04B0, which is 1200, Unicode.
    // The pointer returned lies inside `info` and is not freed apart.
    ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\ProductVersion",
                                 reinterpret_cast<void**>(&version), &length));
    EXPECT_EQ(utf8(std::wstring(version)), BRENX_VERSION);
}
#endif
