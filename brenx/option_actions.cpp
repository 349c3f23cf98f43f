/*
 * Ties three checkable actions to the stored options. A click runs the matching setter, which
 * writes the settings file or the login entry; refresh goes the other way and sets the check marks
 * from what is stored. A failed write is reported in a box and followed by a refresh.
 */
#include "brenx/option_actions.h"

#include "brenx/core/data_folder.h"
#include "brenx/core/settings.h"
#include "brenx/core/texts.h"
#include "brenx/message_box.h"
#include "brenx/platform/login_start.h"

namespace brenx {

namespace {

void make_checkable(QAction& action, const QString& text, const char* object_name)
{
    action.setText(text);
    action.setObjectName(object_name);
    action.setCheckable(true);
}

} // namespace

OptionActions::OptionActions(QWidget* window) : window_(window)
{
    make_checkable(start_at_login_, texts::start_at_login_action(), "start_at_login_action");
    make_checkable(reconnect_, texts::reconnect_action(), "reconnect_action");
    make_checkable(notifications_, texts::notifications_action(), "notifications_action");
    // Connected to triggered, not toggled: setChecked in refresh emits only toggled, so reading
    // the options never writes them back.
    connect(&start_at_login_, &QAction::triggered, this, &OptionActions::set_start_at_login);
    connect(&reconnect_, &QAction::triggered, this, &OptionActions::set_reconnect);
    connect(&notifications_, &QAction::triggered, this, &OptionActions::set_notifications);
}

QList<QAction*> OptionActions::actions()
{
    return {&start_at_login_, &reconnect_, &notifications_};
}

void OptionActions::refresh()
{
    const Settings settings = load_settings();
    start_at_login_.setChecked(starts_at_login(home_folder()));
    reconnect_.setChecked(settings.reconnect_last_tunnel);
    notifications_.setChecked(settings.notifications);
}

void OptionActions::set_reconnect(bool on)
{
    save([on](Settings& settings) { settings.reconnect_last_tunnel = on; });
}

void OptionActions::set_notifications(bool on)
{
    save([on](Settings& settings) { settings.notifications = on; });
}

void OptionActions::save(const std::function<void(Settings&)>& change)
{
    if (const CommandResult saved = change_settings(change); !saved.ok) {
        report_failure(saved.description);
    }
}

void OptionActions::set_start_at_login(bool on)
{
    // Qualified because the member function of the same name hides the free one.
    if (const CommandResult changed = brenx::set_start_at_login(on, home_folder()); !changed.ok) {
        report_failure(changed.description);
    }
}

// The click has already flipped the check mark when the write fails, so the options are read
// again. If reconnect is stored as off, a click ticks it, and after the failed save refresh
// unticks it.
void OptionActions::report_failure(const QString& reason)
{
    MessageBox::critical(window_, texts::error_title(), texts::options_not_saved(reason));
    refresh();
}

} // namespace brenx
