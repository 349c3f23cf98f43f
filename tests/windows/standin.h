#pragma once

// What the stand-ins for the WireGuard client's programs share: their arguments as the system split them,
// their record of calls, and the tunnels they keep as services like the client.
// Each call appends one line to "calls.log" beside the programs:
//     <program> <arguments, one blank between> -> <exit status> [(why it failed)]

#include "support/utf8.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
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

inline std::vector<std::wstring> arguments()
{
    int count = 0;
    LPWSTR* words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::wstring> result(words + 1, words + count);
    ::LocalFree(words);
    return result;
}

// Records the call, with the reason of a failure, and ends the program with `status`.
[[noreturn]] inline void finish(const char* program, int status, const std::string& why = {})
{
    std::string line = program;
    for (const std::wstring& argument : arguments()) {
        line.append(" ").append(utf8(argument));
    }
    line.append(" -> ").append(std::to_string(status));
    if (!why.empty()) {
        line.append(" (").append(why).append(")");
    }
    if (FILE* log = _wfopen((own_folder() + L"calls.log").c_str(), L"ab")) {
        std::fputs((line + "\n").c_str(), log);
        std::fclose(log);
    }
    std::exit(status);
}

[[noreturn]] inline void fail(const char* program, const std::string& why)
{
    std::fprintf(stderr, "%s\n", why.c_str());
    finish(program, 1, why);
}

inline const std::wstring SERVICE_PREFIX = L"WireGuardTunnel$";

} // namespace standin
