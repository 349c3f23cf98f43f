#include "helper/process_state.h"

#include "helper/failure.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

namespace brenx::helper {

namespace {

// The kernel's own default: a caller's slack of seconds would stretch every time limit and the lock wait.
constexpr unsigned long DEFAULT_TIMER_SLACK_NS = 50000;
constexpr int IOPRIO_WHO_PROCESS = 1;
constexpr int IOPRIO_CLASS_NONE = 0; // follows the CPU priority

// Blocked first, so that nothing arrives half-way; timers disarmed before the handlers change, so none
// fires into a default that ends the process; every signal set to ignored (which drops what is pending)
// and then to its default; only then unblocked.
void reset_signals()
{
    sigset_t all;
    sigfillset(&all);
    ::sigprocmask(SIG_SETMASK, &all, nullptr);
    const itimerval disarmed{};
    for (const int timer : {ITIMER_REAL, ITIMER_VIRTUAL, ITIMER_PROF}) {
        ::setitimer(timer, &disarmed, nullptr);
    }
    for (int number = 1; number < NSIG; ++number) {
        if (number != SIGKILL && number != SIGSTOP) {
            std::signal(number, SIG_IGN);
            std::signal(number, SIG_DFL);
        }
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // The caller's terminal cannot stop or interrupt the helper while it holds the state folder's lock.
    for (const int terminal_signal : {SIGPIPE, SIGINT, SIGQUIT, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU}) {
        std::signal(terminal_signal, SIG_IGN);
    }
}

// Every CPU: a caller's affinity pinned to one busy CPU would slow every helper holding the lock. The
// kernel keeps to the CPUs the helper's cpuset allows.
void reset_affinity()
{
    cpu_set_t every;
    CPU_ZERO(&every);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        CPU_SET(cpu, &every);
    }
    if (::sched_setaffinity(0, sizeof every, &every) != 0) {
        throw Failure(tunnel::helper_exit::system_error, "cannot reset the CPU affinity");
    }
}

void reset_scheduling()
{
    ::prctl(PR_SET_TIMERSLACK, DEFAULT_TIMER_SLACK_NS, 0, 0, 0);
    const sched_param normal{};
    if (::sched_setscheduler(0, SCHED_OTHER, &normal) != 0) {
        throw Failure(tunnel::helper_exit::system_error, "cannot reset the scheduling policy");
    }
    reset_affinity();
    ::setpriority(PRIO_PROCESS, 0, 0);
    ::syscall(SYS_ioprio_set, IOPRIO_WHO_PROCESS, 0, IOPRIO_CLASS_NONE << 13);
    const int oom = ::open("/proc/self/oom_score_adj", O_WRONLY | O_CLOEXEC);
    if (oom < 0 || ::write(oom, "0", 1) != 1) {
        throw Failure(tunnel::helper_exit::system_error, "cannot reset the out-of-memory score");
    }
    ::close(oom);
}

void reset_files()
{
    if (::syscall(SYS_close_range, 3U, ~0U, 0U) != 0) { // kernels before 5.9
        for (int fd = 3, last = static_cast<int>(::sysconf(_SC_OPEN_MAX)); fd < last && fd < 65536; ++fd) {
            ::close(fd);
        }
    }
    // A standard stream the caller closed would otherwise be the next file the helper opens.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) < 0 && ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) != fd) {
            std::_Exit(tunnel::helper_exit::system_error);
        }
    }
}

} // namespace

void reset_process_state()
{
    reset_signals();
    reset_files();
    ::clearenv();
    ::umask(077);
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    reset_scheduling();
    if (::chdir("/") != 0) {
        throw Failure(tunnel::helper_exit::system_error, "cannot change to the root folder");
    }
}

} // namespace brenx::helper
