#pragma once

// The frameless main window: the title bar above the configuration panel. Building it stops the
// program's own tunnels left running; closing it asks first and stops the tunnel that is on.

#include "brenx/core/data_folder.h"
#include "brenx/tray_wait.h"

#include <QMainWindow>

#include <memory>

namespace brenx {

class BoxPrompts;
class ConfManager;
class OptionActions;
class TitleBar;
class Tray;
class TunnelClient;
class Tunnels;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(TunnelClient& client, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Which tunnel runs, and the policy of switching; the panel and the tray show it.
    Tunnels& tunnels() { return *tunnels_; }
    ConfManager* conf_manager = nullptr;
    TitleBar* title_bar = nullptr;
    std::unique_ptr<OptionActions> options; // in the title bar's context menu and the tray's menu
    std::unique_ptr<Tray> tray; // where the desktop offers a system tray

    // The start-up sweep: every running tunnel named after a configuration file of the data folder is stopped.
    void stop_brenx_tunnels();
    // The tunnel names of the data folder's configuration files.
    static ConfigListing get_brenx_configs();
    void stop_vpn(const QString& vpn_name);
    // The session ends (log off, shut down): the running tunnel's stop is sent, without a box and without
    // waiting, since the system ends the program soon after.
    void end_session();
    // The tray icon, once: built with the window where the desktop offers a tray, or when one appears later.
    void add_tray();
    // A start at login: the window stays hidden and the program lives in the tray once `wait` sees one,
    // or the window shows when none appears in time.
    void start_in_tray(std::unique_ptr<TrayWait> wait = std::make_unique<TrayWait>());

    // The program ends when this window closes, and only then, whether it was shown or lived in the tray.
    void end_program_on_close();

Q_SIGNALS:
    // The window closed, after the question or the system's request to end.
    void closed();

public Q_SLOTS:
    // The system asks the program to end: the tunnel that is on stops as after Exit and Yes, without the
    // question, and the program quits, also when the download window is open.
    void end_without_question();
    // Another start of the program asked for this window: shown, raised and activated.
    void bring_to_front();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Files dropped on the window are imported as configurations.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void add_options_to_title_bar();

    std::unique_ptr<BoxPrompts> prompts_;
    std::unique_ptr<Tunnels> tunnels_;
    std::unique_ptr<QObject> dropped_files_; // where the system delivers dropped files itself (Windows)
    bool ending_ = false; // the tunnel has been stopped and the program quits: closing asks nothing
};

} // namespace brenx
