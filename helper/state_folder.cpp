#include "helper/state_folder.h"

#include "helper/failure.h"
#include "helper/settings.h"
#include "tunnel/number.h"
#include "tunnel/rules.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brenx::helper {

namespace {

const std::string CONFIGURATION_SUFFIX = ".conf";
const std::string OWNER_SUFFIX = ".owner";
const std::string TEMPORARY_SUFFIX = ".new";

[[noreturn]] void system_failure(const std::string& what)
{
    throw Failure(tunnel::helper_exit::system_error, what + ": " + std::strerror(errno));
}

} // namespace

StateFolder::StateFolder()
{
    if (::mkdir(STATE_FOLDER, 0700) != 0 && errno != EEXIST) {
        system_failure(std::string("cannot create ") + STATE_FOLDER);
    }
    fd_ = ::open(STATE_FOLDER, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) {
        system_failure(std::string("cannot open ") + STATE_FOLDER);
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || st.st_uid != 0 || (st.st_mode & 077) != 0) {
        ::close(fd_);
        throw Failure(tunnel::helper_exit::system_error, std::string(STATE_FOLDER) + " is not a folder only root can enter");
    }
    // Another helper may hold the lock: waited for, but not for good.
    for (int waited = 0; ::flock(fd_, LOCK_EX | LOCK_NB) != 0; waited += 100) {
        if (errno != EWOULDBLOCK || waited >= LOCK_WAIT_MS) {
            ::close(fd_);
            throw Failure(tunnel::helper_exit::system_error, "another start or stop of a tunnel is still under way");
        }
        ::usleep(100 * 1000);
    }
}

StateFolder::~StateFolder()
{
    ::close(fd_);
}

std::string StateFolder::configuration_path(const std::string& name) const
{
    return std::string(STATE_FOLDER) + "/" + name + CONFIGURATION_SUFFIX;
}

// Replaced whole through a temporary file: a helper that ends half-way leaves the old record or the new
// one, never a cut one.
void StateFolder::write_file(const std::string& file_name, const std::string& text) const
{
    const std::string temporary = file_name + TEMPORARY_SUFFIX;
    ::unlinkat(fd_, temporary.c_str(), 0);
    const int fd = ::openat(fd_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        system_failure("cannot write " + file_name);
    }
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size())
                         && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written || ::renameat(fd_, temporary.c_str(), fd_, file_name.c_str()) != 0) {
        ::unlinkat(fd_, temporary.c_str(), 0);
        system_failure("cannot write " + file_name);
    }
}

void StateFolder::write_configuration(const std::string& name, const std::string& text) const
{
    write_file(name + CONFIGURATION_SUFFIX, text);
}

void StateFolder::write_owner(const std::string& name, const Owner& owner) const
{
    write_file(name + OWNER_SUFFIX, std::to_string(owner.uid) + " " + std::to_string(owner.interface_index) + "\n");
}

std::string StateFolder::read_file(const std::string& file_name, std::size_t limit) const
{
    const int fd = ::openat(fd_, file_name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    std::string text(limit, '\0');
    const ssize_t n = ::read(fd, text.data(), text.size());
    ::close(fd);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

std::string StateFolder::configuration(const std::string& name) const
{
    return read_file(name + CONFIGURATION_SUFFIX, 2 * tunnel::MAX_CONFIGURATION_BYTES);
}

std::optional<Owner> StateFolder::owner(const std::string& name) const
{
    const std::string record = read_file(name + OWNER_SUFFIX, 64);
    std::string_view text(record);
    if (!text.ends_with('\n')) {
        return std::nullopt;
    }
    text.remove_suffix(1);
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) {
        return std::nullopt;
    }
    const auto uid = tunnel::parse_number<uid_t>(text.substr(0, blank));
    const auto index = tunnel::parse_number<long>(text.substr(blank + 1));
    if (!uid || !index) {
        return std::nullopt;
    }
    return Owner{*uid, *index};
}

std::vector<std::string> StateFolder::names() const
{
    std::vector<std::string> result;
    const int fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = fd < 0 ? nullptr : ::fdopendir(fd);
    if (folder == nullptr) {
        system_failure(std::string("cannot list ") + STATE_FOLDER);
    }
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view file_name(entry->d_name);
        if (file_name.ends_with(OWNER_SUFFIX)) {
            result.emplace_back(file_name.substr(0, file_name.size() - OWNER_SUFFIX.size()));
        }
    }
    ::closedir(folder);
    return result;
}

void StateFolder::remove(const std::string& name) const
{
    ::unlinkat(fd_, (name + CONFIGURATION_SUFFIX).c_str(), 0);
    ::unlinkat(fd_, (name + OWNER_SUFFIX).c_str(), 0);
}

} // namespace brenx::helper
