/*
 * Polls for a tray with a repeating timer that stops before either signal goes out.
 */
#include "brenx/tray_wait.h"

#include <QSystemTrayIcon>

namespace brenx {

namespace {

std::chrono::milliseconds steady_now()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

} // namespace

TrayWait::TrayWait(std::function<bool()> tray_available, Clock now, std::chrono::milliseconds poll_interval, QObject* parent)
    : QObject(parent),
      tray_available_(tray_available ? std::move(tray_available) : &QSystemTrayIcon::isSystemTrayAvailable),
      now_(now ? std::move(now) : &steady_now)
{
    poll_.setInterval(static_cast<int>(poll_interval.count()));
    connect(&poll_, &QTimer::timeout, this, &TrayWait::ask);
}

void TrayWait::start()
{
    started_ = now_();
    poll_.start();
    // Asked after the timer starts: in the other order, a tray found at once would stop an idle
    // timer, which would then run and signal again.
    ask();
}

void TrayWait::ask()
{
    // Asked before the time is compared, so a tray found at the last poll still counts.
    if (tray_available_()) {
        poll_.stop();
        Q_EMIT tray_appeared();
    } else if (now_() - started_ >= TRAY_WAIT_LIMIT) {
        poll_.stop();
        Q_EMIT timed_out();
    }
}

} // namespace brenx
