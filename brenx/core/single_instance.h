#pragma once

// One copy of the program per user and data folder. Each copy believes its own switches: a second copy
// would stop the first one's tunnel in its start-up sweep and then let two tunnels run. So a second
// start asks the running copy to show its window, and ends.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>

namespace brenx {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    SingleInstance();
    ~SingleInstance() override;

    // True when no other copy runs: this one then answers later starts for as long as it lives. False
    // when another copy runs; it has been asked to show its window, and the caller ends.
    bool claim();

Q_SIGNALS:
    // A later start of the program asked for this copy's window.
    void another_start();

private:
    void listen();
    static void ask_running_copy();

    QLockFile lock_;
    QLocalServer server_;
};

} // namespace brenx
