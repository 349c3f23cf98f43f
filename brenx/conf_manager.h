#pragma once

// The panel below the title bar: one row per configuration file of the data folder (switch, name,
// delete button), "New VPN", "Exit" and the version label. Its switches are the program's only record
// of which tunnel runs, and turning them on and off starts and stops tunnels through the client.

#include "brenx/platform/command_result.h"
#include "brenx/core/notifier.h"
#include "brenx/core/running_status.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace brenx {

class Downloader;
class StartWatch;
class ToggleButton;
class TunnelClient;

class ConfManager : public QWidget {
    Q_OBJECT

public:
    explicit ConfManager(TunnelClient& client, QWidget* parent = nullptr);
    ~ConfManager() override;

    // The download window: made at the first "New VPN", which keeps its fonts and network out of the
    // start, then the same window every time, keeping its fields and status.
    Downloader& downloader();
    // The tunnel that runs and what its client says of it, shown under its row.
    RunningStatus& running_status() { return running_status_; }
    // Notices outside the window, on the running status's clock; any part of the program sends one with
    // `notifier().notify(base_name(config_name), kind)`, under the limit and the setting.
    Notifier& notifier() { return notifier_; }

    // The rows' configuration file names, in the order the rows were built.
    QStringList config_names() const;
    // The row of a configuration file; null when there is none.
    QWidget* row(const QString& config_name) const;
    // The row's one switch.
    static ToggleButton* switch_of(QWidget* row);
    bool is_on(const QString& config_name) const;
    // The rows whose switch is on, in order.
    QStringList names_switched_on() const;
    bool any_switched_on() const { return !names_switched_on().isEmpty(); }
    // Sends the stop of every tunnel whose switch is on, without waiting and without a box, and sets the
    // switches off: the session is ending.
    void end_session();
    // At start, once the sweep's stops have ended: when the options ask for it, the tunnel last switched
    // on comes on again through its switch, so every check and box of a click applies. A remembered file
    // that has gone is forgotten.
    void reconnect_last_tunnel();

    // A usable configuration: an interface section with at least one attribute and an enabled peer. Given
    // the bytes read from `config_path`, so that a file is read once and one that cannot be read is told
    // apart; why the model refused them goes to standard output.
    static bool is_config_valid(const QString& config_path, const QByteArray& bytes);

Q_SIGNALS:
    // The rows or their switches changed: all rows' file names in order, and those whose switch is on.
    void switches_changed(const QStringList& config_names, const QStringList& switched_on);

public Q_SLOTS:
    // The same road as a click on the row's switch: its state changes and run_config runs.
    void click_switch(const QString& config_name);
    void refresh_list();
    // Configuration files brought in by hand; the rows of those written appear at once.
    void import_files(const QStringList& paths);
    // The system's file dialog, then import_files.
    void choose_files_to_import();
    void delete_config(const QString& config_name);
    void open_downloader();
    void close_app();
    void stop_all_vpn();
    // The handler of a row's switch: a click, or a switch set from code to stop its tunnel. Switches set
    // back to undo a failure have their signals blocked and do not come here.
    void run_config(const QString& config_name, int checked, ToggleButton* btn);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void initUI();
    // Sets a switch from code without running run_config for it, so no command is sent; the knob and the
    // colour follow as after a click. The row may have gone during a box.
    void show_switched(ToggleButton* button, bool on);
    void announce_switches();
    // The tunnel to reconnect at the next start: the last one that came on, until the user turns it off.
    static void remember_last_tunnel(const QString& config_name);
    static void forget_last_tunnel(const QString& config_name);
    QWidget* build_row(const QString& config_name, bool on);
    // Checks the file, stops the tunnel that runs and installs this one; on any failure one box says why
    // and the switch goes back off.
    void start_tunnel(const QString& config_name, ToggleButton* btn);
    // The client's answer to the start: the tunnel runs and is watched, or one box says why not, its
    // switch goes off and what the start left behind is removed.
    void finish_start(const QString& config_name, const CommandResult& result);
    // A refused install: undo_start, or the notice of a reconnect that found no polkit agent.
    void undo_install(const QString& config_name, ToggleButton* btn, const CommandResult& result);
    void undo_start(const QString& config_name, ToggleButton* btn, const QString& description);
    // Stops waiting for a start: the tunnel is being stopped, or the program ends.
    void abandon_start(const QString& config_name);
    // Stops following the tunnel before the program stops it, so that its end is not taken for one the
    // program did not make.
    void stop_watching(const QString& config_name);
    // The tunnel stopped without the program stopping it: its switch goes off without a command, its row
    // says why until a switch changes again, a notice tells it, and what the client left of it is removed.
    void show_tunnel_gone(const QString& config_name, const QString& why);
    void remove_leftover(const QString& tunnel);
    void connect_notices();
    // Every check that needs no client: the tunnel's name, reading the file, the validity rule and the
    // platform's own rules for a configuration. A refusal shows its box and returns false.
    bool passes_checks_before_start(const QString& config_name);
    // Sends the uninstall and sets the switch off. A failed stop shows one box, `headline` and the reason
    // followed by `consequence` when given, leaves the switch as the client reports the tunnel, and
    // returns false.
    bool stop_tunnel(const QString& config_name, ToggleButton* btn, const QString& headline,
                     const QString& consequence = {});
    // Each row's file name and switch, guarded: code that sets switches runs handlers and message boxes,
    // during which the list may be rebuilt.
    std::vector<std::pair<QString, QPointer<ToggleButton>>> row_switches() const;
    ToggleButton* switch_named(const QString& config_name) const;
    // The running tunnel's state under its row and in its switch's tooltip. Nothing is repainted while
    // the window is hidden; showing it brings the rows up to date.
    void show_running_status();
    QLabel* add_status_line(QWidget* row);
    void reserve_status_line(QWidget* row);
    int status_line_height();

    // File name (with ".conf") -> row widget, in the order the rows were built.
    std::vector<std::pair<QString, QWidget*>> config_buttons;
    QVBoxLayout* layout = nullptr;
    QScrollArea* scroll_area = nullptr;
    QWidget* scroll_content = nullptr;
    QVBoxLayout* scroll_layout = nullptr;
    QPushButton* add_button = nullptr;
    QPushButton* exit_button = nullptr;

    RunningStatus running_status_;
    TunnelClient& client_;
    std::unique_ptr<Downloader> downloader_;
    // The start still under way (at most one: one tunnel at a time) and its configuration file.
    std::unique_ptr<StartWatch> start_watch_;
    QString starting_config_;
    QString reconnecting_; // the configuration whose switch the reconnect at start is clicking
    Notifier notifier_;
    // The row whose tunnel stopped by itself, and the line that says so.
    QString stopped_config_;
    QString stopped_line_;
    int status_line_height_ = 0; // measured at the first row
};

} // namespace brenx
