#include "helper/tools.h"

#include "helper/failure.h"
#include "helper/settings.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <optional>
#include <vector>

namespace brenx::helper {

namespace {

using tunnel::helper_exit::tunnel_failed;

// A tool's output goes to an anonymous file rather than a pipe: wireguard-go, which wg-quick may start,
// lives on after it, and a pipe it inherited would never reach its end.
int output_file()
{
    const int fd = ::memfd_create("tool-output", MFD_CLOEXEC);
    if (fd < 0) {
        throw Failure(tunnel::helper_exit::system_error, std::string("no file for a tool's output: ") + std::strerror(errno));
    }
    return fd;
}

// Starts `program` with `arguments`, both its output streams going to `output` (or only standard output
// there and errors to /dev/null). Everything the child needs is prepared before the fork: between fork
// and exec it makes only system calls.
pid_t spawn(const char* program, const std::vector<std::string>& arguments, int output, bool with_errors)
{
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::string path_variable = SAFE_PATH;
    std::string locale_variable = C_LOCALE;
    char* envp[] = {path_variable.data(), locale_variable.data(), nullptr};
    const pid_t parent = ::getpid();

    const pid_t child = ::fork();
    if (child < 0) {
        throw Failure(tunnel_failed, std::string("cannot start ") + program + ": " + std::strerror(errno));
    }
    if (child == 0) {
        // A helper that is killed takes its tool with it: wg-quick ends through its own trap, which
        // removes what it had set up, rather than leaving a tunnel without a record.
        if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent) {
            ::_exit(127);
        }
        // A session of its own: no signal from the caller's terminal reaches the tool, and at the time
        // limit the whole group (wg-quick and what it started) can be ended together.
        ::setsid();
        const int null_input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        const int null_output = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null_input < 0 || null_output < 0 || ::dup2(null_input, STDIN_FILENO) < 0
            || ::dup2(output, STDOUT_FILENO) < 0 || ::dup2(with_errors ? output : null_output, STDERR_FILENO) < 0) {
            ::_exit(127);
        }
        for (const int terminal_signal : {SIGPIPE, SIGINT, SIGQUIT, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU}) {
            ::signal(terminal_signal, SIG_DFL);
        }
        // The tools and resolvconf's subscribers write files others read (a resolver's list for a DNS
        // service that runs as its own user): the helper's own owner-only mask is not theirs.
        ::umask(022);
        ::execve(program, argv.data(), envp);
        ::_exit(127);
    }
    return child;
}

// Whether the child ended within `milliseconds`.
bool ends_within(pid_t child, int milliseconds)
{
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    if (pidfd < 0) {
        return true; // cannot watch it: wait for it unbounded, as waitpid does
    }
    pollfd ready{pidfd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, milliseconds);
    ::close(pidfd);
    return polled != 0;
}

// The child's exit status, or nothing when it ran past the time limit. A tool that overruns is asked to
// end first, so that wg-quick's own clean-up removes what it had set up; its group is killed after that.
std::optional<int> wait_bounded(pid_t child, int time_limit_ms)
{
    bool overran = false;
    if (!ends_within(child, time_limit_ms)) {
        overran = true;
        ::kill(-child, SIGTERM);
        ends_within(child, TERMINATION_GRACE_MS);
        // Anything of the group still left; sent before the leader is reaped, while its id, which is the
        // group's, cannot have gone to another process.
        ::kill(-child, SIGKILL);
    }
    int status = 0;
    pid_t waited = 0;
    while ((waited = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited != child) {
        // The status is unknown (ECHILD: children were reaped behind the helper's back): never a success.
        throw Failure(tunnel_failed, std::string("the exit status of a tool was lost: ") + std::strerror(errno));
    }
    if (overran) {
        return std::nullopt;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The last `limit` bytes a tool wrote.
std::string output_tail(int output, off_t limit)
{
    const off_t size = ::lseek(output, 0, SEEK_END);
    std::string text(static_cast<std::size_t>(std::clamp<off_t>(size, 0, limit)), '\0');
    const ssize_t n = ::pread(output, text.data(), text.size(), std::max<off_t>(size - limit, 0));
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

struct Outcome {
    std::optional<int> status; // nothing: it ran past its time limit
    int output;                // the file holding what it wrote
};

Outcome run_tool(const char* program, const std::vector<std::string>& arguments, int time_limit_ms, bool with_errors)
{
    const int output = output_file();
    try {
        return {wait_bounded(spawn(program, arguments, output, with_errors), time_limit_ms), output};
    } catch (...) {
        ::close(output);
        throw;
    }
}

// wg-quick's own error lines at the end of its output, joined into one: the "[#]" lines echo its commands,
// and lines of box-drawing characters frame wireguard-go's banner.
std::string error_lines(int output)
{
    const std::string text = output_tail(output, 4096);
    std::string joined;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        if (!line.empty() && !line.starts_with("[#]") && !line.starts_with("\xE2\x94")) {
            joined += (joined.empty() ? "" : "; ") + line;
        }
        start = end + 1;
    }
    return joined;
}

} // namespace

void run_wg_quick(const std::string& action, const std::string& configuration_path)
{
    const auto [status, output] = run_tool(WG_QUICK, {action, configuration_path}, WG_QUICK_TIME_LIMIT_MS, true);
    const std::string errors = error_lines(output);
    ::close(output);
    if (!status) {
        throw Failure(tunnel_failed, "wg-quick " + action + " did not finish within "
                                         + std::to_string(WG_QUICK_TIME_LIMIT_MS / 1000) + " seconds");
    }
    if (*status != 0) {
        throw Failure(tunnel_failed, "wg-quick " + action + " failed (exit status " + std::to_string(*status)
                                         + (errors.empty() ? ")" : "): " + errors));
    }
}

std::string read_tool(const char* program, const std::vector<std::string>& arguments)
{
    const auto [status, output] = run_tool(program, arguments, TOOL_TIME_LIMIT_MS, false);
    const std::string text = output_tail(output, 1 << 20);
    ::close(output);
    if (status != 0) {
        throw Failure(tunnel_failed, std::string(program) + " " + arguments.front() + " did not answer");
    }
    return text;
}

} // namespace brenx::helper
