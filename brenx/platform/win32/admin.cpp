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
