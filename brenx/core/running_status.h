#pragma once

// The state of the tunnel that runs, kept from the samples its client takes while it runs. The panel
// shows it under the running row and the tray icon shows it too. It also tells when the server stops or
// starts answering again, and when the tunnel has gone without the program stopping it.

#include "brenx/core/tunnel_health.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace brenx {

class StatusWatch;
class TunnelClient;

class RunningStatus : public QObject {
    Q_OBJECT

public:
    explicit RunningStatus(TunnelClient& client, QObject* parent = nullptr);
    ~RunningStatus() override;

    // Milliseconds since the epoch; tests set a clock of their own.
    std::function<qint64()> clock;

    // The tunnel of a configuration file is coming up, in place of any other.
    void starting(const QString& config_name);
    // Starts watching the tunnel of a configuration file, in place of any other.
    void watch(const QString& config_name);
    // Stops watching: no tunnel runs.
    void stop();

    // The configuration file whose tunnel runs; empty when none does.
    const QString& config_name() const { return config_name_; }
    bool is_starting() const { return starting_; }
    QString text() const;
    bool server_silent() const;

Q_SIGNALS:
    void changed();
    // The server has stopped answering the running tunnel; then it answers again while the tunnel runs.
    void server_fell_silent(const QString& config_name);
    void server_answers_again(const QString& config_name);
    // The watch has ended and the client says the tunnel no longer runs, and why. It is still this
    // object's tunnel until stop() is called.
    void gone(const QString& config_name, const QString& why);

private:
    void take_sample(const tunnel::TunnelStatus& status);
    void fail_sample(const QString& why);
    void note_silence();
    void lose_watch();
    void forget();

    TunnelClient& client_;
    QString config_name_;
    std::unique_ptr<StatusWatch> watch_;
    TunnelHealth health_;
    bool starting_ = false;
    bool silence_told_ = false; // the server's silence has been told and its end not yet
    QString failing_why_;       // why the samples fail, as last written
};

} // namespace brenx
