/*
 * Reads a disk file into a string under a byte limit, and replaces a file by writing a temporary
 * one beside it, flushing it and moving it over the target. The target's content stays untouched
 * until that move. Helpers that know no path throw std::system_error without one; replace_file
 * catches it, deletes its temporary file and throws the same code with the caller's path.
 */
#include "vantrel/file_io.h"

#include <random>
#include <string>
#include <system_error>
#include <windows.h>

namespace vantrel {

namespace detail {

void throw_system_error(int code, const std::string& path)
{
    throw std::system_error(code, std::system_category(), path);
}

} // namespace detail

namespace {

std::wstring widen(const std::string& utf8)
{
    // MultiByteToWideChar fails on a length of zero, so empty text must not reach it.
    if (utf8.empty()) {
        return {};
    }
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

// Owns one file handle and closes it when a throw leaves the scope too. INVALID_HANDLE_VALUE
// stands for a failed open as well as a handle already closed.
class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle()
    {
        if (h_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(h_);
        }
    }
    HANDLE get() const { return h_; }
    // Reports a failed close, which the destructor cannot. Resetting h_ keeps the destructor from
    // closing the handle twice.
    bool close()
    {
        const BOOL ok = ::CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
        return ok != 0;
    }

private:
    HANDLE h_;
};

// Call this straight after the failing call, before another one overwrites the thread's last
// error.
[[noreturn]] void throw_last_error()
{
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category());
}

// Appending to the whole target name keeps the temporary file in the target's folder.
std::wstring temporary_name(const std::wstring& target)
{
    std::random_device random;
    return target + L".tmp-" + std::to_wstring(random()) + std::to_wstring(random());
}

void write_all(HANDLE h, std::string_view content)
{
    while (!content.empty()) {
        // WriteFile takes a 32-bit count, so large content goes out in pieces: 2.5 GiB as 1, 1 and
        // 0.5 GiB if each write completes.
        const DWORD chunk = content.size() > 1u << 30 ? 1u << 30 : static_cast<DWORD>(content.size());
        DWORD written = 0;
        if (!::WriteFile(h, content.data(), chunk, &written, nullptr)) {
            throw_last_error();
        }
        // Advancing by what was written, not by chunk, lets a partial write resume at the right
        // byte.
        content.remove_prefix(written);
    }
}

// Virus scanners and indexers open a file for a moment after it changed; replacing it then fails with a
// sharing violation or access denied until they let go. Other failures are final at once.
constexpr DWORD REPLACE_PATIENCE_MS = 2000;
constexpr DWORD REPLACE_RETRY_MS = 50;

bool is_held_by_another(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION;
}

void move_over(const std::wstring& temporary, const std::wstring& target, DWORD replacing)
{
    const ULONGLONG give_up = ::GetTickCount64() + REPLACE_PATIENCE_MS;
    while (!::MoveFileExW(temporary.c_str(), target.c_str(), replacing | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = ::GetLastError();
        // The clock is checked only after a failed try, so a lasting access denial surfaces after
        // about two seconds.
        if (!is_held_by_another(error) || ::GetTickCount64() >= give_up) {
            throw std::system_error(static_cast<int>(error), std::system_category());
        }
        ::Sleep(REPLACE_RETRY_MS);
    }
}

} // namespace

std::string read_file_bytes(const std::string& path, std::size_t max_bytes)
{
    Handle h(::CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (h.get() == INVALID_HANDLE_VALUE) {
        detail::throw_system_error(static_cast<int>(::GetLastError()), path);
    }
    // A pipe or a device opened through its path is refused before anything is read from it.
    if (::GetFileType(h.get()) != FILE_TYPE_DISK) {
        throw std::system_error(make_error_code(ReadRefusal::not_regular_file), path);
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(h.get(), &size)) {
        detail::throw_system_error(static_cast<int>(::GetLastError()), path);
    }
    if (static_cast<unsigned long long>(size.QuadPart) > max_bytes) {
        throw std::system_error(make_error_code(ReadRefusal::too_large), path);
    }
    std::string data;
    char chunk[65536];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(h.get(), chunk, sizeof chunk, &n, nullptr)) {
            detail::throw_system_error(static_cast<int>(::GetLastError()), path);
        }
        if (n == 0) {
            return data;
        }
        // data never exceeds max_bytes, so the subtraction cannot wrap: with a limit of 100 and 90
        // bytes held, 10 more pass and 11 are refused.
        if (n > max_bytes - data.size()) {
            throw std::system_error(make_error_code(ReadRefusal::too_large), path); // it grew while it was read
        }
        data.append(chunk, n);
    }
}

// Windows has no permission bits of this kind: the new file inherits the folder's access rules.
void replace_file(const std::string& path, std::string_view content, FileMode mode)
{
    const std::wstring target = widen(mode.follow_links ? detail::resolve_links(path) : path);
    const std::wstring temporary = temporary_name(target);
    bool created = false;
    try {
        const DWORD attributes = ::GetFileAttributesW(target.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            throw std::system_error(ERROR_ACCESS_DENIED, std::system_category());
        }
        Handle h(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                               nullptr));
        if (h.get() == INVALID_HANDLE_VALUE) {
            throw_last_error();
        }
        // Set only after CREATE_NEW succeeded, so the cleanup cannot delete a file that already
        // had this name.
        created = true;
        write_all(h.get(), content);
        // The flush puts the content on disk before the target's name can lead to it. The handle
        // was opened without sharing, so the move would fail while it is open.
        if (!::FlushFileBuffers(h.get()) || !h.close()) {
            throw_last_error();
        }
        // Without MOVEFILE_REPLACE_EXISTING the move fails when the target exists at that moment.
        move_over(temporary, target, mode.replace_existing ? MOVEFILE_REPLACE_EXISTING : 0);
    } catch (const std::system_error& error) {
        if (created) {
            ::DeleteFileW(temporary.c_str());
        }
        detail::throw_system_error(error.code().value(), path);
    }
}

} // namespace vantrel
