// The POSIX signals: a handler may do almost nothing safely, so it only writes the signal's number into
// a socket pair, whose other end the event loop watches (the self-pipe way).

#include "brenx/platform/system_signals.h"


#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace brenx {

namespace {

constexpr std::array END_SIGNALS{SIGTERM, SIGINT, SIGHUP};

int signal_writer = -1; // written by the handler; set before the handler is installed

void on_end_signal(int number)
{
    const int saved_errno = errno;
    const char byte = static_cast<char>(number);
    (void)!::write(signal_writer, &byte, 1); // a full socket already holds a request to end
    errno = saved_errno;
}

class PosixSystemSignals final : public SystemSignals {
public:
    explicit PosixSystemSignals(const std::function<void(const QString&)>& report)
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, &previous_file_size_);
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0) {
            report(QString("Signals to end the program cannot be watched: ") + std::strerror(errno));
            return;
        }
        reader_ = pair[0];
        signal_writer = pair[1];
        notifier_ = new QSocketNotifier(reader_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &PosixSystemSignals::read_signals);
        struct sigaction action {};
        action.sa_handler = on_end_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART; // system calls the signal interrupts go on
        for (std::size_t i = 0; i < END_SIGNALS.size(); ++i) {
            ::sigaction(END_SIGNALS[i], &action, &previous_[i]);
        }
    }

    ~PosixSystemSignals() override
    {
        ::sigaction(SIGXFSZ, &previous_file_size_, nullptr);
        if (reader_ < 0) {
            return;
        }
        for (std::size_t i = 0; i < END_SIGNALS.size(); ++i) {
            ::sigaction(END_SIGNALS[i], &previous_[i], nullptr);
        }
        ::close(signal_writer);
        signal_writer = -1;
        delete notifier_; // before the socket it watches is closed
        ::close(reader_);
    }

    PosixSystemSignals(const PosixSystemSignals&) = delete;
    PosixSystemSignals& operator=(const PosixSystemSignals&) = delete;

private:
    void read_signals()
    {
        char bytes[16];
        while (::read(reader_, bytes, sizeof bytes) > 0) {
        }
        Q_EMIT end_requested();
    }

    int reader_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    std::array<struct sigaction, END_SIGNALS.size()> previous_{};
    struct sigaction previous_file_size_ {};
};

} // namespace

std::unique_ptr<SystemSignals> watch_system_signals(const std::function<void(const QString&)>& report)
{
    return std::make_unique<PosixSystemSignals>(report);
}

} // namespace brenx
