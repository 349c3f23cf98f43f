#pragma once

// The program's icon in the system tray, where the desktop offers one. Its look says whether a tunnel
// runs and whether its server answers, its tooltip which tunnel runs and how, and its menu switches
// tunnels the way their switches do. It adds a way in: closing, minimising and the exit sweep stay as
// they are.

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QStringList>
#include <QSystemTrayIcon>

class QWidget;

namespace brenx {

class ConfManager;
class OptionActions;
class Tunnels;

enum class TrayLook { idle, running, silent };

// Drawn like the rows' switches: knob left when no tunnel runs, right when one does; the track in the
// active colour, or in the error colour while the server does not answer.
QIcon tray_icon(TrayLook look);

class Tray : public QObject {
    Q_OBJECT

public:
    // Follows the running tunnel; `window` is the one it shows, `panel` lists the configurations. Shows
    // the notices while it lives, where the desktop has no notification service.
    Tray(QWidget& window, ConfManager& panel, Tunnels& tunnels, OptionActions& options);
    ~Tray() override;

    QSystemTrayIcon icon;
    // At most ten configurations (the running one, checked, then those used last), "Show all…" when
    // that leaves some out, the import, the options, then "Show window" and
    // "Exit"; built again each time it is about to show, from the tunnels and options as they are then.
    const QMenu& menu() const { return menu_; }
    void fill_menu();

private:
    void show_state();
    void show_window();

    QWidget& window_;
    ConfManager& panel_;
    Tunnels& tunnels_;
    OptionActions& options_;
    QMenu menu_;
};

} // namespace brenx
