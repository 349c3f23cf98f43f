#include "brenx/platform/win32/admin.h"

#include <windows.h>

#include <shellapi.h>

namespace brenx::win32 {

bool is_user_an_admin()
{
    HMODULE shell = ::LoadLibraryW(L"shell32.dll");
    if (shell == nullptr) {
        return false;
    }
    using IsUserAnAdminFunction = BOOL(WINAPI*)();
    const auto function = reinterpret_cast<IsUserAnAdminFunction>(
        reinterpret_cast<void*>(::GetProcAddress(shell, "IsUserAnAdmin")));
    const bool admin = function != nullptr && function() != FALSE;
    ::FreeLibrary(shell);
    return admin;
}

bool shell_execute_elevated(const std::wstring& file, const std::wstring& parameters)
{
    const HINSTANCE result = ::ShellExecuteW(nullptr, L"runas", file.c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

ElevatedOutcome run_elevated(const std::wstring& file, const std::wstring& parameters, unsigned long time_limit_ms)
{
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    // NOCLOSEPROCESS hands us the process to wait for; FLAG_NO_UI leaves reporting a failure to the caller.
    request.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    request.lpVerb = L"runas";
    request.lpFile = file.c_str();
    request.lpParameters = parameters.c_str();
    request.nShow = SW_HIDE;
    ElevatedOutcome outcome;
    if (!::ShellExecuteExW(&request)) {
        outcome.start_error = ::GetLastError();
        return outcome;
    }
    outcome.started = true;
    if (request.hProcess == nullptr) {
        return outcome; // the shell handed the request on without a process: nothing to wait for
    }
    if (::WaitForSingleObject(request.hProcess, time_limit_ms) == WAIT_OBJECT_0) {
        DWORD code = 0;
        outcome.ended = ::GetExitCodeProcess(request.hProcess, &code) != FALSE;
        outcome.exit_code = code;
    }
    ::CloseHandle(request.hProcess);
    return outcome;
}

bool load_libraries_from_system_and_program_folders()
{
    return ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS) != FALSE;
}

bool hold_named_mutex(const std::wstring& name)
{
    return ::CreateMutexW(nullptr, FALSE, name.c_str()) != nullptr; // closed by the system at exit
}

std::wstring own_executable()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

} // namespace brenx::win32
