// A child for the Win32 tests: writes each argument it received, as the C runtime and CommandLineToArgvW
// split its command line, in UTF-8 on a line of its own, waits ARGV_ECHO_SLEEP_MS milliseconds when set,
// then exits with the status given by ARGV_ECHO_EXIT.

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main()
{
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
