// A child for the Win32 tests: writes each argument it received, as the C runtime and CommandLineToArgvW
// split its command line, in UTF-8 on a line of its own, waits ARGV_ECHO_SLEEP_MS milliseconds when set,
// then exits with the status given by ARGV_ECHO_EXIT. With ARGV_ECHO_LEAVE_RUNNING_MS it first starts a
// copy of itself that inherits its handles (its output pipes among them) and sleeps that long, writes
// "pid " and that copy's process id, and ends at once.

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Returns the copy's process id, 0 when it could not start.
DWORD start_sleeping_copy(const char* sleep_ms)
{
    ::SetEnvironmentVariableA("ARGV_ECHO_LEAVE_RUNNING_MS", nullptr);
    ::SetEnvironmentVariableA("ARGV_ECHO_SLEEP_MS", sleep_ms);
    wchar_t program[MAX_PATH];
    ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(program, nullptr, nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info)) {
        return 0;
    }
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    return info.dwProcessId;
}

} // namespace

int main()
{
    if (const char* leave = std::getenv("ARGV_ECHO_LEAVE_RUNNING_MS")) {
        std::printf("pid %lu\n", static_cast<unsigned long>(start_sleeping_copy(leave)));
        std::fflush(stdout);
        return 0;
    }
    int count = 0;
    LPWSTR* words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    for (int i = 1; i < count; ++i) {
        const int size = ::WideCharToMultiByte(CP_UTF8, 0, words[i], -1, nullptr, 0, nullptr, nullptr);
        std::string text(static_cast<std::size_t>(size), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, words[i], -1, text.data(), size, nullptr, nullptr);
        std::printf("%s\n", text.c_str());
    }
    ::LocalFree(words);
    std::fflush(stdout);
    if (const char* sleep = std::getenv("ARGV_ECHO_SLEEP_MS")) {
        ::Sleep(static_cast<DWORD>(std::atoi(sleep)));
    }
    const char* code = std::getenv("ARGV_ECHO_EXIT");
    return code != nullptr ? std::atoi(code) : 0;
}
