#pragma once

// Waiting for a system tray after a start at login: desktops start their panels, and with them the tray,
// after the programs of the autostart folder. Asks every so often whether a tray is there, for at most
// TRAY_WAIT_LIMIT.

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace brenx {

inline constexpr std::chrono::milliseconds TRAY_WAIT_LIMIT{30'000};

class TrayWait : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::milliseconds()>;

    // By default the system's answer (QSystemTrayIcon::isSystemTrayAvailable) and a steady clock; tests
    // give their own and a short poll.
    explicit TrayWait(std::function<bool()> tray_available = {}, Clock now = {},
                      std::chrono::milliseconds poll_interval = std::chrono::milliseconds(250), QObject* parent = nullptr);

    // Asks at once, then at every poll until the tray appears or the time is up; exactly one of the
    // signals follows.
    void start();

Q_SIGNALS:
    void tray_appeared();
    void timed_out();

private:
    void ask();

    std::function<bool()> tray_available_;
    Clock now_;
    std::chrono::milliseconds started_{0};
    QTimer poll_;
};

} // namespace brenx
