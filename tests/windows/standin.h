#pragma once

// What the stand-ins for the WireGuard client's programs share: their arguments as the system split them,
// their record of calls, the service names and the adapters of the tunnels they run.
// Each call appends one line to "calls.log" beside the programs:
//     <program> <arguments, one blank between> -> <exit status> [(why it failed)]
// and a tunnel's service process one line per outcome of a start or stop:
//     wireguard.exe /tunnelservice <path> -> running | stopped <exit code>[/<service-specific code>]
// A started tunnel's adapter is a file named after the tunnel in the folder "adapters" beside the programs,
// saying how its peer behaves and when it was made (tunnel_service.cpp).

#include "support/utf8.h"

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

namespace standin {

using test_support::utf8;

inline std::wstring own_folder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

inline std::wstring adapter_folder()
{
    return own_folder() + L"adapters\\";
}

inline std::vector<std::wstring> arguments()
{
    int count = 0;
    LPWSTR* words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::wstring> result(words + 1, words + count);
    ::LocalFree(words);
    return result;
}

// Appends "<program> <arguments> -> <outcome>" to the record.
inline void record(const char* program, const std::string& outcome)
{
    std::string line = program;
    for (const std::wstring& argument : arguments()) {
        line.append(" ").append(utf8(argument));
    }
    line.append(" -> ").append(outcome).append("\n");
    // Appending only, so that lines of programs running side by side do not overwrite one another.
    HANDLE log = ::CreateFileW((own_folder() + L"calls.log").c_str(), FILE_APPEND_DATA,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        ::WriteFile(log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        ::CloseHandle(log);
    }
}

// Records the call, with the reason of a failure, and ends the program with `status`.
[[noreturn]] inline void finish(const char* program, int status, const std::string& why = {})
{
    record(program, std::to_string(status) + (why.empty() ? "" : " (" + why + ")"));
    std::exit(status);
}

// The system's text for a Win32 error, in English where it has one, as the client's runtime words it.
inline std::string system_message(DWORD error)
{
    wchar_t text[512];
    const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD length = ::FormatMessageW(flags, nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), text, 512,
                                    nullptr);
    if (length == 0) {
        length = ::FormatMessageW(flags, nullptr, error, 0, text, 512, nullptr);
    }
    while (length > 0 && (text[length - 1] == L'\n' || text[length - 1] == L'\r')) {
        --length;
    }
    return length > 0 ? utf8(std::wstring(text, length)) : "winapi error #" + std::to_string(error);
}

inline const std::wstring SERVICE_PREFIX = L"WireGuardTunnel$";

// Seconds since 1970, as wg.exe prints a handshake's time.
inline long long unix_time()
{
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    const unsigned long long ticks = (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return static_cast<long long>(ticks / 10000000ULL) - 11644473600LL;
}

} // namespace standin
