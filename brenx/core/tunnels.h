#pragma once

// Which tunnel is on, and everything that follows from it: one tunnel at a time, the checks before a
// start, the stop of the running tunnel first, the undo of a failed start, a start still under way and
// its cancel, a stop waiting for a start to end and its cancel, the stops at exit and at the session's
// end, the start-up sweep and the reconnect of the last tunnel after it, the running tunnel's status and
// the notices. The rows and the tray only show this state and call it.
//
// The road of one click that turns tunnel B on while A runs (start_tunnel): the checks that need no
// client, on B's file read once; A stopped (a failed stop ends the walk: B is not started); B's install;
// its start awaited; on any failure one box, and B goes off with whatever its start left behind.
//
// A tunnel still starting takes no stop: the Windows client's service refuses one until its start has
// ended, which takes as long as its resolver retries an endpoint's name. So its stop, and the start of B
// behind it, wait for the start's own answer while the window goes on: its row says so and how long the
// wait may still take, turning its switch on again cancels the stop, and after STOP_WAIT_LIMIT_MS the
// wait ends with a box and the tunnel stays on.

#include "brenx/core/notifier.h"
#include "brenx/core/running_status.h"
#include "brenx/platform/command_result.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace brenx {

class Prompts;
class StartWatch;
class TunnelClient;
struct TunnelConfiguration;

class Tunnels : public QObject {
    Q_OBJECT

public:
    // How long a stop waits for its tunnel's start to answer.
    static constexpr qint64 STOP_WAIT_LIMIT_MS = 30'000;

    Tunnels(TunnelClient& client, Prompts& prompts, QObject* parent = nullptr);
    ~Tunnels() override;

    // The running tunnel's status, on a clock tests may set; notices go out on the same clock.
    RunningStatus& running_status() { return running_status_; }
    Notifier& notifier() { return notifier_; }

    // The configuration file whose tunnel is on (running, starting, or being switched on); empty when none.
    QString switched_on() const;
    bool is_on(const QString& config_name) const;
    // The configuration files whose tunnels came on last, the latest first (read from the settings, which
    // other windows of the program may have written since).
    QStringList recent_tunnels() const;
    // The line a row keeps, until a switch changes, after its tunnel stopped without the program
    // stopping it; empty for every other row.
    QString stopped_line(const QString& config_name) const;
    // The line of the row whose tunnel's stop waits for its start to answer, with the time the wait may
    // still take; empty for every other row.
    QString stopping_line(const QString& config_name) const;

    // The road of a click that turns a switch on.
    void start_tunnel(const QString& config_name);
    // The user turns a tunnel off: it is stopped and no longer reconnected at start. A tunnel waiting to
    // start behind another's stop does not start.
    void turn_off(const QString& config_name);
    // Before its file is deleted: without the file nothing could stop its tunnel any more, so false when
    // the tunnel still runs (one box says so, ending with `consequence`).
    bool stop_before_delete(const QString& config_name, const QString& consequence);
    // Exit: stops the tunnel that is on, or whose stop waits (no tunnel starts behind it any more), and
    // waits for it; where its service is installed, through the elevated uninstall first.
    void stop_all();
    // The session ends: the stop is sent without a box and without waiting.
    void end_session();
    // At start: every running tunnel named after a configuration of the data folder is stopped.
    void sweep_at_start();
    // Stops one tunnel of the sweep and says how that went in a diagnostic line.
    void stop_vpn(const QString& tunnel_name);
    // At start, once the sweep's stops have ended: when the options ask for it, the last tunnel comes on
    // again with every check and box of a click. A remembered file that has gone is forgotten.
    void reconnect_last_tunnel();

Q_SIGNALS:
    // Which tunnel is on, or which row says its tunnel stopped by itself, has changed.
    void changed();

private:
    void set_on(const QString& config_name);
    void set_off(QString config_name);
    void clear_stopped_line();
    CommandResult install_offering_to_stop_own(const TunnelConfiguration& configuration);
    void install_and_await(const QString& config_name, const TunnelConfiguration& configuration);
    void await_start(const QString& config_name);
    void finish_start(const QString& config_name, const CommandResult& result);
    // The stop of a tunnel still starting, and the start waiting behind it.
    void stop_once_started(const QString& config_name);
    void stop_after_start(const CommandResult& started);
    void check_stop_wait();
    // The waiting stop is no more: its tunnel stays on and nothing starts behind it.
    void drop_waiting_stop();
    bool drop_waiting_start(const QString& config_name);
    void undo_install(const QString& config_name, const CommandResult& result);
    void undo_start(const QString& config_name, const QString& description);
    // Sends the uninstall and marks the tunnel off. A failed stop shows one box, `headline` and the
    // reason followed by `consequence` when given, leaves the tunnel on when the client says it still
    // runs, and returns false.
    bool stop_tunnel(QString config_name, const QString& headline, const QString& consequence = {});
    // Stops following the tunnel before the program stops it, so that its end is not taken for one the
    // program did not make; a start still awaited is abandoned.
    void stop_watching(const QString& config_name);
    // The tunnel stopped without the program stopping it: off without a command, its row says why, a
    // notice tells it, and what the client left of it is removed.
    void show_tunnel_gone(const QString& config_name, const QString& why);
    void remove_leftover(const QString& tunnel_name);
    void connect_notices();

    TunnelClient& client_;
    Prompts& prompts_;
    RunningStatus running_status_;
    Notifier notifier_;
    QString running_;      // the tunnel the client runs or starts
    QString switching_on_; // the tunnel a click is turning on, until its install has answered
    std::unique_ptr<StartWatch> start_watch_; // a start still awaited, and its configuration file
    QString starting_;
    QString stopping_;     // the tunnel whose stop waits for its start to answer
    qint64 stop_deadline_ = 0;
    QTimer stop_wait_tick_; // counts the wait down in its row, and ends it at the deadline
    // What starts once the waiting stop has ended (the tunnel of switching_on_); none when nothing does.
    std::unique_ptr<TunnelConfiguration> start_after_stop_;
    QString reconnecting_; // the tunnel the reconnect at start is turning on
    QString stopped_config_;
    QString stopped_why_;
};

} // namespace brenx
