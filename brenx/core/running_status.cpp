#include "brenx/core/running_status.h"

#include "brenx/core/texts.h"

#include "brenx/core/data_folder.h"
#include "brenx/platform/tunnel_client.h"

#include <QDateTime>

namespace brenx {

RunningStatus::RunningStatus(TunnelClient& client, QObject* parent)
    : QObject(parent), clock([] { return QDateTime::currentMSecsSinceEpoch(); }), client_(client)
{
}

RunningStatus::~RunningStatus() = default;

void RunningStatus::starting(const QString& config_name)
{
    watch_.reset();
    health_ = TunnelHealth();
    config_name_ = config_name;
    starting_ = true;
    Q_EMIT changed();
}

void RunningStatus::watch(const QString& config_name)
{
    watch_.reset();
    health_ = TunnelHealth();
    config_name_ = config_name;
    starting_ = false;
    watch_ = client_.watch_status(base_name(config_name));
    connect(watch_.get(), &StatusWatch::sampled, this, [this](const tunnel::TunnelStatus& status) {
        starting_ = false;
        health_.sample(status, clock());
        Q_EMIT changed();
    });
    connect(watch_.get(), &StatusWatch::starting, this, [this] {
        starting_ = true;
        Q_EMIT changed();
    });
    connect(watch_.get(), &StatusWatch::ended, this, [this] {
        health_.lose();
        Q_EMIT changed();
    });
    Q_EMIT changed();
}

void RunningStatus::stop()
{
    if (config_name_.isEmpty()) {
        return;
    }
    watch_.reset();
    health_ = TunnelHealth();
    config_name_.clear();
    starting_ = false;
    Q_EMIT changed();
}

QString RunningStatus::text() const
{
    return starting_ ? texts::STARTING : health_.text(clock());
}

bool RunningStatus::server_silent() const
{
    return health_.server_silent(clock());
}

} // namespace brenx
