#pragma once

// The program's options as checkable entries, the same actions in the title bar's context menu and in the
// tray's menu. Each shows the state as it stands when a menu opens: the settings file, and for the start
// at login the login entry itself, which another program may have changed.

#include <QAction>
#include <QList>
#include <QObject>

#include <functional>

class QWidget;

namespace brenx {

struct Settings;

class OptionActions : public QObject {
    Q_OBJECT

public:
    // `window`: the parent of the box that says an option could not be saved.
    explicit OptionActions(QWidget* window);

    QList<QAction*> actions();
    // Reads every option again; called as a menu that holds them opens, and only then: at start-up nobody
    // looks at them (and on Windows the login entry is a Task Scheduler query).
    void refresh();

private:
    void set_reconnect(bool on);
    void set_notifications(bool on);
    void set_start_at_login(bool on);
    void save(const std::function<void(Settings&)>& change);
    void report_failure(const QString& reason);

    QWidget* window_;
    QAction start_at_login_;
    QAction reconnect_;
    QAction notifications_;
};

} // namespace brenx
