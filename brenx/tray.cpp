/*
 * Turns the tunnels' running status into an icon and a tooltip, and menu choices into calls on the
 * tunnels, the panel and the window. A change of status leads to show_state; the menu's
 * aboutToShow leads to fill_menu, so the entries are made just before they are seen. The notifier
 * reached through the tunnels holds a callback into this object from construction to destruction.
 */
#include "brenx/tray.h"

#include "brenx/conf_manager.h"
#include "brenx/core/data_folder.h"
#include "brenx/core/recent_tunnels.h"
#include "brenx/core/texts.h"
#include "brenx/core/tunnels.h"
#include "brenx/option_actions.h"
#include "brenx/palette.h"

#include <QPainter>
#include <QWidget>

namespace brenx {

namespace {

QColor track_colour(TrayLook look)
{
    switch (look) {
    case TrayLook::idle:
    case TrayLook::silent:
        return QColor(palette::ALERT);
    case TrayLook::running:
        return QColor(palette::ACTIVE);
    }
    // Reached only by a value outside the enumerators; the colour is then invalid.
    return {};
}

} // namespace

QIcon tray_icon(TrayLook look)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(track_colour(look));
    painter.drawRoundedRect(QRectF(1, 8, 30, 16), 8, 8);
    painter.setBrush(QColor(palette::KNOB));
    // The track spans x 1 to 31 and the knob is 10 wide: 4 to 14 or 18 to 28 leaves 3 at the near
    // end.
    const qreal knob_x = look == TrayLook::idle ? 4 : 18;
    painter.drawEllipse(QRectF(knob_x, 11, 10, 10));
    return QIcon(pixmap);
}

Tray::Tray(QWidget& window, ConfManager& panel, Tunnels& tunnels, OptionActions& options)
    : window_(window), panel_(panel), tunnels_(tunnels), options_(options)
{
    icon.setContextMenu(&menu_);
    connect(&menu_, &QMenu::aboutToShow, this, &Tray::fill_menu);
    connect(&icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) {
            show_window();
        }
    });
    connect(&tunnels.running_status(), &RunningStatus::changed, this, &Tray::show_state);
    // The signal tells of later changes only, so the present state is drawn here.
    show_state();
    // False tells the notifier that a hidden icon showed nothing.
    tunnels.notifier().tray = [this](const QString& title, const QString& body) {
        if (!icon.isVisible()) {
            return false;
        }
        icon.showMessage(title, body);
        return true;
    };
}

Tray::~Tray()
{
    // The callback captures this object and must not outlive it, so the tunnels have to exist
    // until here.
    tunnels_.notifier().tray = {};
}

void Tray::fill_menu()
{
    menu_.clear();
    const QStringList listed = panel_.config_names();
    const QStringList offered = tunnels_to_offer(tunnels_.switched_on(), tunnels_.recent_tunnels(), listed);
    for (const QString& name : offered) {
        QAction* action = menu_.addAction(base_name(name));
        action->setCheckable(true);
        action->setChecked(tunnels_.is_on(name));
        // The name is captured by value because the list is gone when the action fires; `on` is
        // the state after the click.
        connect(action, &QAction::triggered, &tunnels_, [this, name](bool on) {
            if (on) {
                tunnels_.start_tunnel(name);
            } else {
                tunnels_.turn_off(name);
            }
        });
    }
    if (offered.size() < listed.size()) {
        connect(menu_.addAction(texts::show_all_action()), &QAction::triggered, this, &Tray::show_window);
    }
    menu_.addSeparator();
    connect(menu_.addAction(texts::import_action()), &QAction::triggered, &panel_, &ConfManager::choose_files_to_import);
    menu_.addSeparator();
    // Refreshed first, so that the menu opens with current options; addActions takes no ownership
    // of them.
    options_.refresh();
    menu_.addActions(options_.actions());
    menu_.addSeparator();
    connect(menu_.addAction(texts::show_window()), &QAction::triggered, this, &Tray::show_window);
    connect(menu_.addAction(texts::exit()), &QAction::triggered, &panel_, &ConfManager::close_app);
}

void Tray::show_state()
{
    const RunningStatus& status = tunnels_.running_status();
    if (status.config_name().isEmpty()) {
        icon.setIcon(tray_icon(TrayLook::idle));
        icon.setToolTip(texts::tray_idle());
        return;
    }
    icon.setIcon(tray_icon(status.server_silent() ? TrayLook::silent : TrayLook::running));
    icon.setToolTip(texts::tray_running(base_name(status.config_name()), status.text()));
}

void Tray::show_window()
{
    window_.showNormal();
    window_.raise();
    window_.activateWindow();
}

} // namespace brenx
