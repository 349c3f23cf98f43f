/*
 * Samples a tunnel by running wg.exe twice in turn, for the handshakes and then for the transfer,
 * and parsing both outputs together. A timer opens a round, the first run's end starts the second,
 * and the second's end reports. When no sample comes out, the state of the tunnel's service
 * decides between starting, failing and ended.
 */
#include "brenx/platform/wg_exe_watch_windows.h"

#include "brenx/platform/win32/services.h"

#include <QProcess>
#include <QTimer>

#include <windows.h>

namespace brenx {

namespace {

class WgExeStatusWatch final : public StatusWatch {
public:
    WgExeStatusWatch(QString wg_exe, QString tunnel_name) : wg_exe_(std::move(wg_exe)), tunnel_name_(std::move(tunnel_name))
    {
        for (QProcess* process : {&handshakes_, &transfer_}) {
            process->setCreateProcessArgumentsModifier(
                [](QProcess::CreateProcessArguments* arguments) { arguments->flags |= CREATE_NO_WINDOW; });
        }
        // finished() comes after a non-zero exit too, so the second run follows a failed first one
        // and report() looks at both exit codes.
        connect(&handshakes_, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
                [this] { run(transfer_, "transfer"); });
        connect(&transfer_, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
                &WgExeStatusWatch::report);
        for (QProcess* process : {&handshakes_, &transfer_}) {
            connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
                // No finished() follows a failed start, so the round would never reach report().
                if (error == QProcess::FailedToStart) {
                    end();
                }
            });
        }
        timer_.setInterval(2000);
        connect(&timer_, &QTimer::timeout, this, &WgExeStatusWatch::sample);
        timer_.start();
        // Takes the first sample without waiting out the interval, yet only from the event loop,
        // when the maker has had time to connect.
        QTimer::singleShot(0, this, &WgExeStatusWatch::sample);
    }

    ~WgExeStatusWatch() override
    {
        // Disconnected before the kill, since the end of the first run would otherwise start the
        // second.
        for (QProcess* process : {&handshakes_, &transfer_}) {
            process->disconnect(this);
            process->kill();
            process->waitForFinished(3000);
        }
    }

    WgExeStatusWatch(const WgExeStatusWatch&) = delete;
    WgExeStatusWatch& operator=(const WgExeStatusWatch&) = delete;

private:
    // A round still under way (a slow start of wg.exe) is let finish rather than overlapped.
    void sample()
    {
        // A tick during a round is dropped, not queued: a round of three seconds skips the tick at
        // two and the next begins at four.
        if (handshakes_.state() == QProcess::NotRunning && transfer_.state() == QProcess::NotRunning) {
            run(handshakes_, "latest-handshakes");
        }
    }

    void run(QProcess& process, const QString& what) { process.start(wg_exe_, {"show", tunnel_name_, what}); }

    // While the service starts, wg.exe cannot reach the adapter, which the service makes first; once it
    // runs, the adapter is there, so a failure then is one.
    void report()
    {
        const bool answered = handshakes_.exitCode() == 0 && transfer_.exitCode() == 0;
        const auto status = answered ? tunnel::parse_wg_show(handshakes_.readAllStandardOutput().toStdString(),
                                                             transfer_.readAllStandardOutput().toStdString())
                                     : std::nullopt;
        if (status) {
            Q_EMIT sampled(*status);
            return;
        }
        switch (services_.query(win32::tunnel_service_name(tunnel_name_.toStdWString())).state) {
        case win32::ServiceState::start_pending:
            Q_EMIT starting();
            break;
        case win32::ServiceState::running:
            Q_EMIT failing(answered ? QString("wg.exe gave an answer that could not be read") : failure());
            break;
        default:
            end();
        }
    }

    // The failed run's own words (its first line of standard error), or its exit status.
    QString failure()
    {
        // Called only when at least one run failed, so if the first exited with 0 it was the
        // second.
        QProcess& failed = handshakes_.exitCode() != 0 ? handshakes_ : transfer_;
        const QString said = QString::fromUtf8(failed.readAllStandardError()).trimmed().section('\n', 0, 0).trimmed();
        return "wg.exe " + failed.arguments().join(' ') + ": "
               + (said.isEmpty() ? "exit status " + QString::number(failed.exitCode()) : said);
    }

    void end()
    {
        timer_.stop();
        Q_EMIT ended();
    }

    const QString wg_exe_;
    const QString tunnel_name_;
    // Two processes, because starting one again would discard the handshakes' output before
    // report() reads it.
    QProcess handshakes_;
    QProcess transfer_;
    QTimer timer_;
    win32::SystemServiceManager services_;
};

} // namespace

std::unique_ptr<StatusWatch> watch_with_wg_exe(const QString& wg_exe, const QString& tunnel_name)
{
    return std::make_unique<WgExeStatusWatch>(wg_exe, tunnel_name);
}

} // namespace brenx
