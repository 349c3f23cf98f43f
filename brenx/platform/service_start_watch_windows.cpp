/*
 * Waits for a tunnel's service to run without blocking the thread that asks. Each watch has a
 * worker thread that waits through await_running, words the result with answer and posts it back,
 * so that finish runs on the watch's own thread. The destructor sets a flag the wait looks at and
 * then joins the worker, which therefore never outlives the object it uses.
 */
#include "brenx/platform/service_start_watch_windows.h"

#include "brenx/platform/win32/process.h"
#include "brenx/platform/win32/services.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <memory>

namespace brenx {

namespace {

QString service_of(const QString& tunnel_name)
{
    return QString::fromStdWString(win32::tunnel_service_name(tunnel_name.toStdWString()));
}

// Must not be given a cancelled result, which would fall into the default branch and read as a
// failure; wait_for_start leaves it out.
CommandResult answer(const QString& tunnel_name, const win32::StartResult& result)
{
    const QString service = service_of(tunnel_name);
    switch (result.outcome) {
    case win32::StartOutcome::running:
        return CommandResult::success();
    case win32::StartOutcome::timed_out:
        // The limit's count is divided by 1000 to show seconds: 30000 would read as 30 s.
        return CommandResult::failure(QCoreApplication::translate("platform", "%1 did not start within %2 s")
                                          .arg(service, QString::number(win32::SERVICE_WAIT_LIMIT.count() / 1000)));
    // What is left is told apart by the last state seen: stopped, with the reason if there is one,
    // or else removed.
    default:
        if (result.last.state == win32::ServiceState::stopped) {
            const std::wstring reason = win32::exit_reason(result.last, win32::error_text);
            return reason.empty()
                       ? CommandResult::failure(
                             QCoreApplication::translate("platform", "%1 stopped while starting").arg(service))
                       : CommandResult::failure(QCoreApplication::translate("platform", "%1 stopped while starting: %2")
                                                    .arg(service, QString::fromStdWString(reason)));
        }
        return CommandResult::failure(QCoreApplication::translate("platform", "%1 was removed while starting").arg(service));
    }
}

// The wait runs on a QThread of its own, so that what Qt keeps per thread is cleaned up on that thread.
class ServiceStartWatch final : public StartWatch {
public:
    explicit ServiceStartWatch(const QString& tunnel_name)
        : worker_(QThread::create([this, tunnel_name] { wait_for_start(tunnel_name); }))
    {
        // Started here and not in the initializer, so that the members are complete before the
        // worker reads them.
        worker_->start();
    }

    ~ServiceStartWatch() override
    {
        // Has to come before the wait, which would otherwise last until the service had started,
        // failed or run into the time limit.
        abandoned_ = true;
        worker_->wait(); // at most one look at the service manager away
    }

    // The worker holds this object's address, so a watch cannot be copied.
    ServiceStartWatch(const ServiceStartWatch&) = delete;
    ServiceStartWatch& operator=(const ServiceStartWatch&) = delete;

private:
    void wait_for_start(const QString& tunnel_name)
    {
        win32::SystemServiceManager manager;
        const win32::StartResult result
            = win32::await_running(manager, win32::tunnel_service_name(tunnel_name.toStdWString()),
                                   win32::system_wait_clock(), [this] { return abandoned_.load(); });
        // Cancelled means the watch is being destroyed, so nobody is left to tell.
        if (result.outcome != win32::StartOutcome::cancelled) {
            const CommandResult outcome = answer(tunnel_name, result);
            // Posted to the watch's own thread; dropped with the watch if it has gone by then.
            QMetaObject::invokeMethod(this, [this, outcome] { finish(outcome); }, Qt::QueuedConnection);
        }
    }

    // Set on the thread that destroys the watch and read on the worker, hence atomic.
    std::atomic<bool> abandoned_{false};
    const std::unique_ptr<QThread> worker_;
};

} // namespace

// The caller must keep the watch until it has answered: destroying it earlier gives up the wait
// without a result.
std::unique_ptr<StartWatch> watch_service_start(const QString& tunnel_name)
{
    return std::make_unique<ServiceStartWatch>(tunnel_name);
}

} // namespace brenx
