#include "brenx/platform/win32/folders.h"

#include <windows.h>

#include <aclapi.h>
#include <knownfolders.h>
#include <sddl.h>
#include <shlobj.h>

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
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    LocalMemory<void> buffer(::LocalAlloc(LPTR, size));
    const bool read = buffer && ::GetTokenInformation(token, TokenUser, buffer.get(), size, &size);
    ::CloseHandle(token);
    if (!read) {
        return nullptr;
    }
    const PSID user = static_cast<TOKEN_USER*>(buffer.get())->User.Sid;
    LocalMemory<void> copy(::LocalAlloc(LPTR, ::GetLengthSid(user)));
    if (!copy || !::CopySid(::GetLengthSid(user), copy.get(), user)) {
        return nullptr;
    }
    return copy;
}

} // namespace

std::wstring program_files_folder()
{
    PWSTR path = nullptr;
    if (FAILED(::SHGetKnownFolderPath(FOLDERID_ProgramFiles, KF_FLAG_DEFAULT, nullptr, &path))) {
        ::CoTaskMemFree(path);
        return {};
    }
    std::wstring folder(path);
    ::CoTaskMemFree(path);
    return folder;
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
    const LocalMemory<void> descriptor_memory(descriptor);
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL access_list = nullptr;
    if (!::GetSecurityDescriptorDacl(descriptor, &present, &access_list, &defaulted)) {
        return ::GetLastError();
    }
    return ::SetNamedSecurityInfoW(const_cast<LPWSTR>(folder.c_str()), SE_FILE_OBJECT,
                                   DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                   access_list, nullptr);
}

} // namespace brenx::win32
