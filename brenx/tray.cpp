#include "brenx/tray.h"

#include "brenx/conf_manager.h"
#include "brenx/data_folder.h"
#include "brenx/main_window.h"
#include "brenx/toggle_button.h"

#include <QPainter>
#include <QPointer>

namespace brenx {

namespace {

QColor track_colour(TrayLook look)
{
    switch (look) {
    case TrayLook::idle:
    case TrayLook::silent:
        return QColor("#E93C42");
    case TrayLook::running:
        return QColor("#0C88DA");
    }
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
    painter.setBrush(QColor("#DDD"));
    const qreal knob_x = look == TrayLook::idle ? 4 : 18;
    painter.drawEllipse(QRectF(knob_x, 11, 10, 10));
    return QIcon(pixmap);
}

Tray::Tray(MainWindow& window) : window_(window)
{
    icon.setContextMenu(&menu);
    connect(&menu, &QMenu::aboutToShow, this, &Tray::fill_menu);
    connect(&icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) {
            show_window();
        }
    });
    connect(&window.conf_manager->running_status, &RunningStatus::changed, this, &Tray::show_state);
    show_state();
}

void Tray::fill_menu()
{
    menu.clear();
    ConfManager& panel = *window_.conf_manager;
    for (const auto& [name, row] : panel.config_buttons) {
        const QPointer<ToggleButton> toggle = ConfManager::switch_of(row);
        QAction* action = menu.addAction(base_name(name));
        action->setCheckable(true);
        action->setChecked(toggle->isChecked());
        // The same road as a click on the switch: its state changes and run_config runs.
        connect(action, &QAction::triggered, this, [toggle] {
            if (toggle) {
                toggle->click();
            }
        });
    }
    menu.addSeparator();
    connect(menu.addAction("Show window"), &QAction::triggered, this, &Tray::show_window);
    connect(menu.addAction("Exit"), &QAction::triggered, &panel, &ConfManager::close_app);
}

void Tray::show_state()
{
    const RunningStatus& status = window_.conf_manager->running_status;
    if (status.config_name().isEmpty()) {
        icon.setIcon(tray_icon(TrayLook::idle));
        icon.setToolTip("BRENX: no tunnel runs");
        return;
    }
    icon.setIcon(tray_icon(status.server_silent() ? TrayLook::silent : TrayLook::running));
    const QString text = status.text();
    icon.setToolTip("BRENX: " + base_name(status.config_name()) + (text.isEmpty() ? QString() : ", " + text));
}

void Tray::show_window()
{
    window_.showNormal();
    window_.raise();
    window_.activateWindow();
}

} // namespace brenx
