/*
 * Installs a tunnel, offering once to stop the user's own running tunnel that blocks it.
 */
#include "brenx/own_running_tunnel.h"

#include "brenx/core/texts.h"
#include "brenx/message_box.h"

namespace brenx {

CommandResult install_offering_to_stop_own(QWidget* parent, TunnelClient& client, const QString& config_path)
{
    const CommandResult refused = client.install(config_path);
    if (refused.ok || refused.own_running_tunnel.isEmpty()
        || !MessageBox::question(parent, texts::CONFIRMATION_TITLE,
                                 texts::stop_own_running_tunnel(refused.own_running_tunnel))) {
        return refused;
    }
    // If the stop fails, its result is returned and no second install is tried; a second refusal
    // asks nothing more.
    const CommandResult stopped = client.uninstall(refused.own_running_tunnel);
    return stopped.ok ? client.install(config_path) : stopped;
}

} // namespace brenx
