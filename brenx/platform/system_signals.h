#pragma once

// What the system asks of the program from outside its windows. On Linux: SIGTERM, SIGINT and SIGHUP
// (a log-out or shutdown, kill, Ctrl+C, a closed terminal) ask it to end, which it does as after Exit and
// Yes, its tunnel stopped first; and a write beyond the process's file size limit fails like any failed
// write (SIGXFSZ is ignored) instead of ending the program with a temporary file and its tunnel left
// behind. One implementation per platform.

#include <QObject>

#include <QString>

#include <functional>
#include <memory>

namespace brenx {

class SystemSignals : public QObject {
    Q_OBJECT

public:
    ~SystemSignals() override = default;

Q_SIGNALS:
    // Delivered through the event loop, never from inside a signal handler.
    void end_requested();
};

// Takes over the process's handling of those signals for the returned object's life. Made once, after
// the application object. Why the signals cannot be watched, when they cannot, goes to `report`.
std::unique_ptr<SystemSignals> watch_system_signals(const std::function<void(const QString&)>& report);

} // namespace brenx
