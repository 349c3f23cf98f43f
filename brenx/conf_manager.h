#pragma once

// The panel below the title bar: the list of the data folder's configuration files (a row each, with its
// switch, name and delete button, made only while in view), "New VPN", "Exit" and the version label. The
// rows show the state of the tunnels (`Tunnels`) and forward the user's clicks to it.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QPushButton;
class QVBoxLayout;

namespace brenx {

class ConfigList;
class ConfigRow;
class Downloader;
class ToggleButton;
class Tunnels;

class ConfManager : public QWidget {
    Q_OBJECT

public:
    explicit ConfManager(Tunnels& tunnels, QWidget* parent = nullptr);
    ~ConfManager() override;

    // The download window: made at the first "New VPN", which keeps its fonts and network out of the
    // start, then the same window every time, keeping its fields and status.
    Downloader& downloader();

    // The configuration file names, in the list's order.
    QStringList config_names() const;
    // The row of a configuration file; null when there is none or it is out of view.
    QWidget* row(const QString& config_name) const;
    // Scrolls a configuration's row into view and gives it; null when there is none.
    QWidget* scroll_to(const QString& config_name);
    // The row's one switch.
    static ToggleButton* switch_of(QWidget* row);

    // A usable configuration: an interface section with at least one attribute and an enabled peer. Given
    // the bytes read from `config_path`, so that a file is read once and one that cannot be read is told
    // apart; why the model refused them goes to standard output.
    static bool is_config_valid(const QString& config_path, const QByteArray& bytes);

public Q_SLOTS:
    void refresh_list();
    // Configuration files brought in by hand; the rows of those written appear at once.
    void import_files(const QStringList& paths);
    // The system's file dialog, then import_files.
    void choose_files_to_import();
    void delete_config(const QString& config_name);
    void open_downloader();
    void close_app();
    // Exit: stops the tunnel that is on.
    void stop_all_vpn();
    // The handler of a row's switch, a click or a key: the tunnel is started or stopped, and the switches
    // then show what runs.
    void run_config(const QString& config_name, int checked, ToggleButton* btn);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void initUI();
    // Every switch in view shows whether its tunnel is on, set without running run_config; the knob and
    // the colour follow as after a click.
    void show_switches();
    // A row that came into view for another configuration shows that one's state.
    void show_bound_row(ConfigRow* row);
    // The Tab order of the rows in view, New VPN and Exit.
    void chain_tab_stops();
    // The running tunnel's state under its row and in its switch's tooltip, or why a tunnel stopped.
    // Nothing is repainted while the window is hidden; showing it brings the rows up to date.
    void show_running_status();
    void show_status(ConfigRow* row);

    QVBoxLayout* layout = nullptr;
    // The rows, in view only; the data folder's names in its order.
    ConfigList* scroll_area = nullptr;
    QPushButton* add_button = nullptr;
    QPushButton* exit_button = nullptr;

    Tunnels& tunnels_;
    std::unique_ptr<Downloader> downloader_;
};

} // namespace brenx
