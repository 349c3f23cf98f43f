#include "brenx/own_running_tunnel.h"

#include "brenx/message_box.h"

namespace brenx {

CommandResult install_offering_to_stop_own(QWidget* parent, TunnelClient& client, const QString& config_path)
{
    const CommandResult refused = client.install(config_path);
    if (refused.ok || refused.own_running_tunnel.isEmpty()
        || !MessageBox::question(parent, "Confirmation",
                                 "Your VPN tunnel " + refused.own_running_tunnel
                                     + " is running, and only one of your tunnels can run at a time. Stop it and "
                                       "start this one?")) {
        return refused;
    }
    const CommandResult stopped = client.uninstall(refused.own_running_tunnel);
    return stopped.ok ? client.install(config_path) : stopped;
}

} // namespace brenx
