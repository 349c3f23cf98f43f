/*
 * Keeps two files for each tunnel, its configuration and its owner record, in a folder only root
 * can enter, and makes helpers take turns with flock. A StateFolder locks the folder itself for as
 * long as the object lives, and its file work goes through that same descriptor. A StartLock holds
 * a separate file in the folder, so a helper with the folder locked can still tell whether a start
 * is under way.
 */
#include "helper/state_folder.h"

#include "helper/failure.h"
#include "helper/settings.h"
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

// It does not end in ".owner", so names() does not list it as a tunnel.
const std::string START_LOCK = "start.lock";

[[noreturn]] void system_failure(const std::string& what)
{
    throw Failure(tunnel::helper_exit::system_error, what + ": " + std::strerror(errno));
}

bool is_regular_file(int fd)
{
    // Asks about the open descriptor, not the path, so the file checked is the file used.
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// Another helper may hold the lock: waited for, but not for good.
bool lock_waiting(int fd)
{
    for (int waited = 0; ::flock(fd, LOCK_EX | LOCK_NB) != 0; waited += 100) {
        // Tries every 100 ms until about LOCK_WAIT_MS has passed. An error other than a held lock
        // gives up at once.
        if (errno != EWOULDBLOCK || waited >= LOCK_WAIT_MS) {
            return false;
        }
        ::usleep(100 * 1000);
    }
    return true;
}

} // namespace

int open_state_folder()
{
    // A folder that exists already is fine here, because the checks below apply to it as to a new
    // one.
    if (::mkdir(STATE_FOLDER, 0700) != 0 && errno != EEXIST) {
        system_failure(std::string("cannot create ") + STATE_FOLDER);
    }
    const int fd = ::open(STATE_FOLDER, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        system_failure(std::string("cannot open ") + STATE_FOLDER);
    }
    struct stat st {};
    // One permission bit for group or others is enough to fail: 0750 & 077 leaves 050. The caller
    // owns the descriptor returned.
    if (::fstat(fd, &st) != 0 || st.st_uid != 0 || (st.st_mode & 077) != 0) {
        ::close(fd);
        throw Failure(tunnel::helper_exit::system_error, std::string(STATE_FOLDER) + " is not a folder only root can enter");
    }
    return fd;
}

namespace {

int open_lock_file_in(int folder, const std::string& file_name)
{
    // O_NONBLOCK keeps the open from hanging on a FIFO. Reading rights are enough for flock, and
    // the content is not used.
    const int fd = ::openat(folder, file_name.c_str(), O_RDONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        system_failure("cannot open " + file_name);
    }
    if (!is_regular_file(fd)) {
        ::close(fd);
        throw Failure(tunnel::helper_exit::system_error, file_name + " in " + STATE_FOLDER + " is not a regular file");
    }
    return fd;
}

} // namespace

int open_lock_file(const std::string& file_name)
{
    const int folder = open_state_folder();
    // The folder is needed only to find the file, so it is closed on both paths; the lock file's
    // descriptor stays valid without it.
    try {
        const int fd = open_lock_file_in(folder, file_name);
        ::close(folder);
        return fd;
    } catch (...) {
        ::close(folder);
        throw;
    }
}

StateFolder::StateFolder()
    : fd_(open_state_folder())
{
    // A constructor that throws gets no destructor call, so the descriptor is closed by hand.
    if (!lock_waiting(fd_)) {
        ::close(fd_);
        throw Failure(tunnel::helper_exit::system_error, "another start or stop of a tunnel is still under way");
    }
}

// Closing the descriptor gives up the lock. O_CLOEXEC matters for this: a program started
// meanwhile would otherwise share the lock and keep it held.
StateFolder::~StateFolder()
{
    ::close(fd_);
}

std::string StateFolder::configuration_path(const std::string& name)
{
    return std::string(STATE_FOLDER) + "/" + name + CONFIGURATION_SUFFIX;
}

// Replaced whole through a temporary file: a helper that ends half-way leaves the old record or the new
// one, never a cut one.
void StateFolder::write_file(const std::string& file_name, const std::string& text) const
{
    // A leftover from an interrupted helper is removed first, since O_EXCL would fail on it.
    const std::string temporary = file_name + TEMPORARY_SUFFIX;
    ::unlinkat(fd_, temporary.c_str(), 0);
    const int fd = ::openat(fd_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        system_failure("cannot write " + file_name);
    }
    // A short write counts as a failure. The fsync comes before the rename, so that the final name
    // does not point to data that never reached the disk.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size())
                         && ::fsync(fd) == 0;
    // The close stands first in the condition so that it runs whether or not the write succeeded;
    // the rename is tried only after both went well.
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
    write_file(name + OWNER_SUFFIX, format_owner(owner));
}

// A missing, unreadable or non-regular file gives an empty text, the same as an empty file. A
// longer file is cut at the limit without notice.
std::string StateFolder::read_file(const std::string& file_name, std::size_t limit) const
{
    // A FIFO planted here (root can) would block the open, with the lock held.
    const int fd = ::openat(fd_, file_name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    if (!is_regular_file(fd)) {
        ::close(fd);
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
    // With 64-bit numbers the longest record is 73 bytes: 10, 19, 20 and 20 digits, three blanks
    // and a newline. An absent file reads as empty, which parse_owner turns into nothing.
    return parse_owner(read_file(name + OWNER_SUFFIX, 128));
}

std::vector<std::string> StateFolder::names() const
{
    std::vector<std::string> result;
    // A fresh open has its own reading position, and closedir can close it without giving up the
    // lock held through fd_.
    const int fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = fd < 0 ? nullptr : ::fdopendir(fd);
    if (folder == nullptr) {
        system_failure(std::string("cannot list ") + STATE_FOLDER);
    }
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view file_name(entry->d_name);
        // The owner record alone makes a tunnel listed: "wg0.owner" gives "wg0", while
        // "wg0.owner.new" and a lone "wg0.conf" are passed over.
        if (file_name.ends_with(OWNER_SUFFIX)) {
            result.emplace_back(file_name.substr(0, file_name.size() - OWNER_SUFFIX.size()));
        }
    }
    ::closedir(folder);
    return result;
}

// The owner record goes last: if the helper ends between the two, names() still lists the tunnel
// and it can be removed again. Files already gone are ignored.
void StateFolder::remove(const std::string& name) const
{
    ::unlinkat(fd_, (name + CONFIGURATION_SUFFIX).c_str(), 0);
    ::unlinkat(fd_, (name + OWNER_SUFFIX).c_str(), 0);
}

bool StateFolder::start_under_way() const
{
    const int fd = open_lock_file_in(fd_, START_LOCK);
    // Only a probe: a lock it does get is dropped by the close. It also answers true when this
    // same process holds a StartLock, because flock treats the two opens as rivals.
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return taken;
}

StartLock::StartLock()
    : fd_(open_lock_file(START_LOCK))
{
    // As for the folder, a failed wait closes the descriptor before throwing, since no destructor
    // will run.
    if (!lock_waiting(fd_)) {
        ::close(fd_);
        throw Failure(tunnel::helper_exit::system_error, "another start of a tunnel is still under way");
    }
}

StartLock::~StartLock()
{
    ::close(fd_);
}

} // namespace brenx::helper
