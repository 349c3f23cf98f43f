#include "brenx/core/running_status.h"

#include "brenx/core/texts.h"

#include "brenx/core/data_folder.h"
#include "brenx/core/diagnostics.h"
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
    forget();
    config_name_ = config_name;
    starting_ = true;
    Q_EMIT changed();
}

void RunningStatus::watch(const QString& config_name)
{
    forget();
    config_name_ = config_name;
    watch_ = client_.watch_status(base_name(config_name));
    connect(watch_.get(), &StatusWatch::sampled, this, &RunningStatus::take_sample);
    connect(watch_.get(), &StatusWatch::starting, this, [this] {
        starting_ = true;
        Q_EMIT changed();
    });
    connect(watch_.get(), &StatusWatch::failing, this, &RunningStatus::fail_sample);
    connect(watch_.get(), &StatusWatch::ended, this, &RunningStatus::lose_watch);
    Q_EMIT changed();
}

void RunningStatus::stop()
{
    if (config_name_.isEmpty()) {
        return;
    }
    forget();
    Q_EMIT changed();
}

void RunningStatus::forget()
{
    watch_.reset();
    health_ = TunnelHealth();
    config_name_.clear();
    starting_ = false;
    silence_told_ = false;
    failing_why_.clear();
}

void RunningStatus::take_sample(const tunnel::TunnelStatus& status)
{
    starting_ = false;
    failing_why_.clear();
    health_.sample(status, clock());
    Q_EMIT changed();
    note_silence();
}

// A running tunnel whose state cannot be read is no longer starting: its state is unknown, and why is
// written once for each new reason.
void RunningStatus::fail_sample(const QString& why)
{
    starting_ = false;
    if (why != failing_why_) {
        failing_why_ = why;
        diagnostic("The state of the tunnel " + base_name(config_name_) + " cannot be read: " + why);
    }
    health_.lose(why);
    Q_EMIT changed();
}

// Told on the samples' edges only: the server's silence once, and its end once after that.
void RunningStatus::note_silence()
{
    const bool silent = server_silent();
    if (silent == silence_told_) {
        return;
    }
    silence_told_ = silent;
    if (silent) {
        Q_EMIT server_fell_silent(config_name_);
    } else {
        Q_EMIT server_answers_again(config_name_);
    }
}

// A watch can end while its tunnel still runs (its source failed): then the state is unknown until the
// next sample. Only when the client says the tunnel is not there any more has it gone.
void RunningStatus::lose_watch()
{
    const std::optional<QString> why = client_.why_not_running(base_name(config_name_));
    if (!why) {
        health_.lose();
        Q_EMIT changed();
        return;
    }
    // The ended watch is what calls us: it goes once that call has returned. The name is passed as a
    // copy, since whoever hears it stops this object, which clears its own.
    watch_->disconnect(this);
    watch_.release()->deleteLater();
    const QString config_name = config_name_;
    Q_EMIT gone(config_name, *why);
}

QString RunningStatus::text() const
{
    return starting_ ? texts::starting() : health_.text(clock());
}

bool RunningStatus::server_silent() const
{
    return health_.server_silent(clock());
}

} // namespace brenx
