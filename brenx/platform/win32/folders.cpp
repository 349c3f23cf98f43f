/*
 * Locates the program's folder and replaces a folder's access list with an explicit one. For the
 * latter, the user's SID is read from the process token, written into a text descriptor, converted
 * to binary, and its access list is applied to the folder. A step that fails ends the sequence
 * with an error code, before the folder has been touched. Memory that the system hands out with
 * LocalAlloc is released with LocalFree, mostly through LocalMemory.
 */
#include "brenx/platform/win32/folders.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <memory>

namespace brenx::win32 {

namespace {

struct LocalFreer {
    void operator()(void* memory) const { ::LocalFree(memory); }
};

template <typename T>
using LocalMemory = std::unique_ptr<T, LocalFreer>;

// The token's user, as the access list names it.
LocalMemory<void> current_user()
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return nullptr;
    }
    // The first call only reports the size needed; the second one fills the buffer.
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    LocalMemory<void> buffer(::LocalAlloc(LPTR, size));
    const bool read = buffer && ::GetTokenInformation(token, TokenUser, buffer.get(), size, &size);
    ::CloseHandle(token);
    if (!read) {
        return nullptr;
    }
    const PSID user = static_cast<TOKEN_USER*>(buffer.get())->User.Sid;
    // The SID found above points into the token buffer, which is freed on return, so the caller
    // gets a copy of its own.
    LocalMemory<void> copy(::LocalAlloc(LPTR, ::GetLengthSid(user)));
    if (!copy || !::CopySid(::GetLengthSid(user), copy.get(), user)) {
        return nullptr;
    }
    return copy;
}

} // namespace

std::wstring own_program_folder()
{
    // A path longer than MAX_PATH is cut short: the buffer grows until it is not.
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = 0;
    while ((length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())))
           == path.size()) {
        path.resize(path.size() * 2);
    }
    path.resize(length);
    // Adding 1 keeps the separator: C:\Apps\x.exe gives C:\Apps\. With no backslash, npos + 1
    // wraps to 0 and the result is empty.
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

unsigned long protect_folder(const std::wstring& folder)
{
    const LocalMemory<void> user = current_user();
    if (!user) {
        return ::GetLastError();
    }
    LPWSTR user_text = nullptr;
    if (!::ConvertSidToStringSidW(user.get(), &user_text)) {
        return ::GetLastError();
    }
    // P: protected, nothing inherited; each entry full control (FA), inherited by files and folders made
    // inside (OICI). SY: SYSTEM, BA: the Administrators group.
    const std::wstring descriptor_text = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;" + std::wstring(user_text) + L")";
    ::LocalFree(user_text);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(descriptor_text.c_str(), SDDL_REVISION_1, &descriptor,
                                                                nullptr)) {
        return ::GetLastError();
    }
    // Owns the descriptor until the function returns. The access list fetched below points into
    // it, so it must outlive the SetNamedSecurityInfoW call.
    const LocalMemory<void> descriptor_memory(descriptor);
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL access_list = nullptr;
    if (!::GetSecurityDescriptorDacl(descriptor, &present, &access_list, &defaulted)) {
        return ::GetLastError();
    }
    // The PROTECTED flag is what cuts inheritance from the parent; owner and group are left alone.
    // This call returns its error code directly, so GetLastError is not consulted.
    return ::SetNamedSecurityInfoW(const_cast<LPWSTR>(folder.c_str()), SE_FILE_OBJECT,
                                   DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                   access_list, nullptr);
}

} // namespace brenx::win32
