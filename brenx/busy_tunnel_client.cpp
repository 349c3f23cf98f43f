#include "brenx/busy_tunnel_client.h"

#include <QCursor>
#include <QGuiApplication>

namespace brenx {

namespace {

template <typename Operation>
auto with_busy_cursor(Operation&& operation)
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    struct Restore {
        ~Restore() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    return operation();
}

} // namespace

CommandResult BusyTunnelClient::install(const QString& config_path)
{
    return with_busy_cursor([&] { return client_->install(config_path); });
}

CommandResult BusyTunnelClient::uninstall(const QString& tunnel_name)
{
    return with_busy_cursor([&] { return client_->uninstall(tunnel_name); });
}

CommandResult BusyTunnelClient::list_running()
{
    return with_busy_cursor([&] { return client_->list_running(); });
}

bool BusyTunnelClient::service_exists(const QString& tunnel_name)
{
    return client_->service_exists(tunnel_name);
}

CommandResult BusyTunnelClient::elevated_uninstall(const QString& tunnel_name)
{
    return with_busy_cursor([&] { return client_->elevated_uninstall(tunnel_name); });
}

// Watching starts a process and returns at once: nothing to show a busy cursor for.
std::unique_ptr<StatusWatch> BusyTunnelClient::watch_status(const QString& tunnel_name)
{
    return client_->watch_status(tunnel_name);
}

} // namespace brenx
