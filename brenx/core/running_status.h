#pragma once

// The state of the tunnel that runs, kept from the samples its client takes while it runs. The panel
// shows it under the running row and the tray icon shows it too.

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

private:
    TunnelClient& client_;
    QString config_name_;
    std::unique_ptr<StatusWatch> watch_;
    TunnelHealth health_;
    bool starting_ = false;
};

} // namespace brenx
