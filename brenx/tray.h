#pragma once

// The program's icon in the system tray, where the desktop offers one. Its look says whether a tunnel
// runs and whether its server answers, its tooltip which tunnel runs and how, and its menu switches
// tunnels the way their switches do. It adds a way in: closing, minimising and the exit sweep stay as
// they are.

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

namespace brenx {

class MainWindow;

enum class TrayLook { idle, running, silent };

// Drawn like the rows' switches: knob left when no tunnel runs, right when one does; the track in the
// active colour, or in the error colour while the server does not answer.
QIcon tray_icon(TrayLook look);

class Tray : public QObject {
    Q_OBJECT

public:
    explicit Tray(MainWindow& window);

    QSystemTrayIcon icon;
    // The configurations, the running one checked, then "Show window" and "Exit"; built again each time
    // it is about to show, from the rows as they are then.
    QMenu menu;
    void fill_menu();

private:
    void show_state();
    void show_window();

    MainWindow& window_;
};

} // namespace brenx
