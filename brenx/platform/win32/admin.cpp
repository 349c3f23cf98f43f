/*
 * Independent wrappers around Win32 calls for elevation, library loading, a named mutex and the
 * executable's path; each reduces the system's answer to a bool or a string and shares no state.
 */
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
    // Called before FreeLibrary, since the pointer is valid only while the library is loaded.
    const bool admin = function != nullptr && function() != FALSE;
    ::FreeLibrary(shell);
    return admin;
}

bool shell_execute_elevated(const std::wstring& file, const std::wstring& parameters)
{
    const HINSTANCE result = ::ShellExecuteW(nullptr, L"runas", file.c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL);
    // The returned HINSTANCE is really a number: above 32 means success, so 5 (access denied)
    // gives false.
    return reinterpret_cast<INT_PTR>(result) > 32;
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
        // A length equal to the buffer size means a truncated path, so 260 characters grow to 520
        // and the call is repeated.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

} // namespace brenx::win32
