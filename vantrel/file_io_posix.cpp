#include "vantrel/file_io.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace vantrel {

namespace detail {

void throw_system_error(int code, const std::string& path)
{
    throw std::system_error(code, std::generic_category(), path);
}

} // namespace detail

namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    // Closes now and reports the outcome, since a failing close can mean lost data.
    int close()
    {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

void write_all(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::system_error(errno, std::generic_category());
        }
        content.remove_prefix(static_cast<std::size_t>(n));
    }
}

std::string parent_folder(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string temporary_prefix(const std::string& target)
{
    const auto slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    return folder + "." + name + ".";
}

// Creates a file of a fresh name beside the target, with `bits` as its creation mode, so the umask and a
// folder's default access rules apply to it as to any new file. `temporary` receives its name, or stays
// empty when no file was made.
int create_temporary(const std::string& target, mode_t bits, std::string& temporary)
{
    std::random_device random;
    const std::string prefix = temporary_prefix(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[17];
        std::snprintf(suffix, sizeof suffix, "%08x%08x", random(), random());
        temporary = prefix + suffix;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, bits);
        if (fd >= 0) {
            return fd;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    temporary.clear(); // nothing was created, so nothing is to be removed; errno tells why
    return -1;
}

// The target's status when it exists and its bits, owner and group are to be kept.
std::optional<struct stat> kept_status(const std::string& target, FileMode mode)
{
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            throw std::system_error(EISDIR, std::generic_category());
        }
        if (mode.keep_existing_bits && !S_ISLNK(st.st_mode)) {
            return st;
        }
    } else if (errno != ENOENT) {
        throw std::system_error(errno, std::generic_category());
    }
    return std::nullopt;
}

// Owner and group first, since changing them can clear set-id bits; a writer that may not give the file
// away (EPERM) still replaces it, as its own.
void keep_status(int fd, const struct stat& st)
{
    if (::fchown(fd, st.st_uid, st.st_gid) != 0 && errno != EPERM) {
        throw std::system_error(errno, std::generic_category());
    }
    if (::fchmod(fd, st.st_mode & 07777) != 0) {
        throw std::system_error(errno, std::generic_category());
    }
}

// Puts the new file under the target's name. Without replacing, the name is taken only when free at that
// very moment, whatever was seen of it before; a file system that cannot rename that way gets a hard
// link instead, which fails the same way on a taken name.
void put_in_place(const std::string& temporary, const std::string& target, bool replace_existing)
{
    if (replace_existing) {
        if (::rename(temporary.c_str(), target.c_str()) != 0) {
            throw std::system_error(errno, std::generic_category());
        }
        return;
    }
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        throw std::system_error(errno, std::generic_category());
    }
    if (::link(temporary.c_str(), target.c_str()) != 0) {
        throw std::system_error(errno, std::generic_category());
    }
    ::unlink(temporary.c_str());
}

void sync_folder(const std::string& folder)
{
    // The new content is already in place and flushed; making the rename itself durable is a courtesy
    // some file systems refuse, so its outcome does not turn a finished replacement into a failure.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

[[noreturn]] void throw_refusal(ReadRefusal refusal, const std::string& path)
{
    throw std::system_error(make_error_code(refusal), path);
}

// Refuses what is no regular file, or larger than `max_bytes`, by its status.
void require_readable(const struct stat& st, std::size_t max_bytes, const std::string& path)
{
    if (S_ISDIR(st.st_mode)) {
        detail::throw_system_error(EISDIR, path);
    }
    if (!S_ISREG(st.st_mode)) {
        throw_refusal(ReadRefusal::not_regular_file, path);
    }
    if (static_cast<std::uintmax_t>(st.st_size) > max_bytes) {
        throw_refusal(ReadRefusal::too_large, path);
    }
}

} // namespace

std::string read_file_bytes(const std::string& path, std::size_t max_bytes)
{
    // Looked at before it is opened, since opening a device can act on it; the opened file is looked at
    // again, since the path may name another file by then. Opened without waiting, so a FIFO put in its
    // place cannot block; a regular file reads as usual.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        detail::throw_system_error(errno, path);
    }
    require_readable(st, max_bytes, path);
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        detail::throw_system_error(errno, path);
    }
    if (::fstat(fd.get(), &st) != 0) {
        detail::throw_system_error(errno, path);
    }
    require_readable(st, max_bytes, path);
    std::string data;
    data.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n == 0) {
            return data;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            detail::throw_system_error(errno, path);
        }
        if (static_cast<std::size_t>(n) > max_bytes - data.size()) {
            throw_refusal(ReadRefusal::too_large, path); // it grew while it was read
        }
        data.append(chunk, static_cast<std::size_t>(n));
    }
}

void replace_file(const std::string& path, std::string_view content, FileMode mode)
{
    const std::string target = mode.follow_links ? detail::resolve_links(path) : path;
    std::string temporary;
    try {
        const std::optional<struct stat> kept = kept_status(target, mode);
        const mode_t creation_bits = kept ? S_IRUSR | S_IWUSR : static_cast<mode_t>(mode.new_file_bits);
        Fd fd(create_temporary(target, creation_bits, temporary));
        if (fd.get() < 0) {
            throw std::system_error(errno, std::generic_category());
        }
        if (kept) {
            keep_status(fd.get(), *kept);
        }
        write_all(fd.get(), content);
        if (::fsync(fd.get()) != 0 || fd.close() != 0) {
            throw std::system_error(errno, std::generic_category());
        }
        put_in_place(temporary, target, mode.replace_existing);
    } catch (const std::system_error& error) {
        if (!temporary.empty()) {
            ::unlink(temporary.c_str());
        }
        detail::throw_system_error(error.code().value(), path);
    }
    sync_folder(parent_folder(target));
}

} // namespace vantrel
