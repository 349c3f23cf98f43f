#include "brenx/busy_tunnel_client.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>

#include <memory>

namespace brenx {

namespace {

// Runs the operation on a thread of its own and waits for it in a local event loop that holds back the
// user's input (it is delivered once the loop has ended). A QThread rather than a bare thread: what Qt
// keeps per thread (a regular expression's stack, say) is then cleaned up on that thread as it ends.
CommandResult off_the_window_thread(const std::function<CommandResult()>& operation)
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    CommandResult result;
    QEventLoop loop;
    const std::unique_ptr<QThread> worker(QThread::create([&] { result = operation(); }));
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    QGuiApplication::restoreOverrideCursor();
    return result;
}

} // namespace

CommandResult BusyTunnelClient::install(const TunnelConfiguration& configuration)
{
    return off_the_window_thread([&] { return client_->install(configuration); });
}

// Watching starts a wait of the client's own and returns at once.
std::unique_ptr<StartWatch> BusyTunnelClient::watch_start(const QString& tunnel_name)
{
    return client_->watch_start(tunnel_name);
}

CommandResult BusyTunnelClient::uninstall(const QString& tunnel_name)
{
    return off_the_window_thread([&] { return client_->uninstall(tunnel_name); });
}

// On the window's thread: the session is ending, and the wait is a few seconds at most.
CommandResult BusyTunnelClient::send_uninstall(const QString& tunnel_name)
{
    return client_->send_uninstall(tunnel_name);
}

CommandResult BusyTunnelClient::list_running(const QStringList& config_paths)
{
    return off_the_window_thread([&] { return client_->list_running(config_paths); });
}

// One question to the system, answered at once.
bool BusyTunnelClient::tunnel_exists(const QString& tunnel_name)
{
    return client_->tunnel_exists(tunnel_name);
}

// One question to the system, answered at once.
std::optional<QString> BusyTunnelClient::why_not_running(const QString& tunnel_name)
{
    return client_->why_not_running(tunnel_name);
}

CommandResult BusyTunnelClient::elevated_uninstall(const QString& tunnel_name)
{
    return off_the_window_thread([&] { return client_->elevated_uninstall(tunnel_name); });
}

// Watching starts a process and returns at once.
std::unique_ptr<StatusWatch> BusyTunnelClient::watch_status(const QString& tunnel_name)
{
    return client_->watch_status(tunnel_name);
}

} // namespace brenx
