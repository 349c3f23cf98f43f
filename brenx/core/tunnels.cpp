#include "brenx/core/tunnels.h"

#include "brenx/core/data_folder.h"
#include "brenx/core/diagnostics.h"
#include "brenx/core/notice_kind.h"
#include "brenx/core/own_tunnel_sweep.h"
#include "brenx/core/prompts.h"
#include "brenx/core/recent_tunnels.h"
#include "brenx/core/settings.h"
#include "brenx/core/start_checks.h"
#include "brenx/core/texts.h"
#include "brenx/platform/start_watch.h"
#include "brenx/platform/tunnel_client.h"

#include <algorithm>
#include <functional>

namespace brenx {

namespace {

void save_tunnels_used(const std::function<void(Settings&)>& change)
{
    if (const CommandResult saved = change_settings(change); !saved.ok) {
        diagnostic("Cannot remember the last tunnel in " + TMP_DIR() + SETTINGS_FILE_NAME + ": " + saved.description);
    }
}

// The tunnel to reconnect at the next start: the last one that came on, until the user turns it off.
// It also heads the tunnels used last, which stay when it is turned off.
void remember_last_tunnel(const QString& config_name)
{
    save_tunnels_used([&config_name](Settings& settings) {
        settings.last_tunnel = config_name;
        settings.recent_tunnels = with_most_recent(settings.recent_tunnels, config_name);
    });
}

void forget_last_tunnel(const QString& config_name)
{
    save_tunnels_used([&config_name](Settings& settings) {
        if (settings.last_tunnel == config_name) {
            settings.last_tunnel.clear();
        }
    });
}

// The diagnostic line's headline of a failed stop; a box says the same through texts::stop_failure.
QString stop_failure_headline(const QString& tunnel_name)
{
    return QString::fromUtf8("Chyba při vypínání VPN ") + tunnel_name + ": ";
}

} // namespace

Tunnels::Tunnels(TunnelClient& client, Prompts& prompts, QObject* parent)
    : QObject(parent), client_(client), prompts_(prompts), running_status_(client),
      notifier_([this] { return running_status_.clock(); })
{
    connect_notices();
    stop_wait_tick_.setInterval(1000);
    connect(&stop_wait_tick_, &QTimer::timeout, this, &Tunnels::check_stop_wait);
}

Tunnels::~Tunnels() = default;

void Tunnels::connect_notices()
{
    connect(&running_status_, &RunningStatus::server_fell_silent, this, [this](const QString& config_name) {
        notifier_.notify(base_name(config_name), NoticeKind::server_silent);
    });
    connect(&running_status_, &RunningStatus::server_answers_again, this, [this](const QString& config_name) {
        notifier_.notify(base_name(config_name), NoticeKind::server_answers);
    });
    connect(&running_status_, &RunningStatus::gone, this, &Tunnels::show_tunnel_gone);
}

QString Tunnels::switched_on() const
{
    if (!switching_on_.isEmpty()) {
        return switching_on_;
    }
    return running_ == stopping_ ? QString() : running_;
}

bool Tunnels::is_on(const QString& config_name) const
{
    return !config_name.isEmpty()
           && ((config_name == running_ && config_name != stopping_) || config_name == switching_on_);
}

QStringList Tunnels::recent_tunnels() const
{
    return load_settings().recent_tunnels;
}

QString Tunnels::stopped_line(const QString& config_name) const
{
    return config_name == stopped_config_ ? texts::tunnel_stopped_line(stopped_why_) : QString();
}

QString Tunnels::stopping_line(const QString& config_name) const
{
    if (config_name.isEmpty() || config_name != stopping_) {
        return {};
    }
    const qint64 left_ms = std::max<qint64>(0, stop_deadline_ - running_status_.clock());
    return texts::stopping_line(static_cast<int>((left_ms + 999) / 1000));
}

void Tunnels::set_on(const QString& config_name)
{
    running_ = config_name;
    Q_EMIT changed();
}

void Tunnels::set_off(const QString config_name)
{
    if (running_ == config_name) {
        running_.clear();
    }
    if (switching_on_ == config_name) {
        switching_on_.clear();
        start_after_stop_.reset();
    }
    Q_EMIT changed();
}

void Tunnels::clear_stopped_line()
{
    if (!stopped_config_.isEmpty()) {
        stopped_config_.clear();
        Q_EMIT changed();
    }
}

void Tunnels::start_tunnel(const QString& config_name)
{
    if (config_name == stopping_) {
        drop_waiting_stop();
        return;
    }
    if (is_on(config_name)) {
        return;
    }
    clear_stopped_line();
    switching_on_ = config_name;
    Q_EMIT changed();

    // Whatever can be known without the client is checked before the running tunnel is stopped: a
    // refusal leaves that tunnel running.
    const StartCheck check = check_before_start(config_name);
    if (check.refusal) {
        prompts_.critical(check.refusal->title, check.refusal->text);
        set_off(config_name);
        return;
    }
    // At most one tunnel runs: this one starts once the running one has stopped.
    if (!running_.isEmpty() && running_ == starting_) {
        if (stopping_.isEmpty()) {
            stop_once_started(running_);
        }
        start_after_stop_ = std::make_unique<TunnelConfiguration>(check.configuration);
        return;
    }
    // One that cannot be stopped keeps running, so this one does not start.
    if (!running_.isEmpty() && !stop_tunnel(running_, texts::stop_failure(base_name(running_)))) {
        set_off(config_name);
        return;
    }
    install_and_await(config_name, check.configuration);
}

void Tunnels::install_and_await(const QString& config_name, const TunnelConfiguration& configuration)
{
    const CommandResult installed = install_offering_to_stop_own(configuration);
    if (!installed.ok) {
        undo_install(config_name, installed);
        return;
    }
    switching_on_.clear();
    set_on(config_name);
    await_start(config_name);
}

void Tunnels::stop_once_started(const QString& config_name)
{
    stopping_ = config_name;
    stop_deadline_ = running_status_.clock() + STOP_WAIT_LIMIT_MS;
    stop_wait_tick_.start();
    Q_EMIT changed();
}

// Whether the start came up or failed, what it left is removed before anything starts behind it; a
// failed stop ends the walk there.
void Tunnels::stop_after_start(const CommandResult& started)
{
    const QString config_name = stopping_;
    const QString next_name = switching_on_;
    const std::unique_ptr<TunnelConfiguration> next = std::move(start_after_stop_);
    stopping_.clear();
    stop_wait_tick_.stop();
    running_status_.stop();
    bool stopped = true;
    if (started.ok || client_.tunnel_exists(base_name(config_name))) {
        stopped = stop_tunnel(config_name, texts::stop_failure(base_name(config_name)));
    } else {
        set_off(config_name);
    }
    if (!next) {
        return;
    }
    if (stopped) {
        install_and_await(next_name, *next);
    } else {
        set_off(next_name);
    }
}

void Tunnels::check_stop_wait()
{
    if (running_status_.clock() < stop_deadline_) {
        Q_EMIT changed(); // the time left in its row
        return;
    }
    const QString tunnel = base_name(stopping_);
    drop_waiting_stop();
    prompts_.critical(texts::chyba_title(), texts::stop_failure(tunnel) + texts::still_starting(STOP_WAIT_LIMIT_MS / 1000));
}

void Tunnels::drop_waiting_stop()
{
    if (stopping_.isEmpty()) {
        return;
    }
    stopping_.clear();
    stop_wait_tick_.stop();
    set_off(switching_on_);
}

// A tunnel waiting to start behind another's stop: it no longer starts, and the stop goes on.
bool Tunnels::drop_waiting_start(const QString& config_name)
{
    if (stopping_.isEmpty() || config_name != switching_on_) {
        return false;
    }
    set_off(config_name);
    return true;
}

// Where the client runs one tunnel per user (Linux), an install is refused while another tunnel of this
// user runs that the window does not show as on: a leftover whose file has gone, or one started by
// another window. The user is asked whether to stop that one and start this one.
CommandResult Tunnels::install_offering_to_stop_own(const TunnelConfiguration& configuration)
{
    const CommandResult refused = client_.install(configuration);
    if (refused.ok || refused.kind != CommandResult::Failure::another_tunnel_runs
        || !prompts_.question(texts::confirmation_title(), texts::stop_own_running_tunnel(refused.output))) {
        return refused;
    }
    const CommandResult stopped = client_.uninstall(refused.output);
    return stopped.ok ? client_.install(configuration) : stopped;
}

// The Windows client's service answers a while after its install; until then the tunnel shows as
// starting and its switch can turn it off.
void Tunnels::await_start(const QString& config_name)
{
    std::unique_ptr<StartWatch> watch = client_.watch_start(base_name(config_name));
    if (watch->finished()) {
        finish_start(config_name, watch->result());
        return;
    }
    start_watch_ = std::move(watch);
    starting_ = config_name;
    running_status_.starting(config_name);
    connect(start_watch_.get(), &StartWatch::ended, this, [this, config_name] {
        // The watch's answer is what calls us: the watch goes once that call has returned.
        StartWatch* answered = start_watch_.release();
        starting_.clear();
        answered->disconnect(this);
        answered->deleteLater();
        finish_start(config_name, answered->result());
    });
}

void Tunnels::finish_start(const QString& config_name, const CommandResult& result)
{
    if (config_name == stopping_) {
        stop_after_start(result);
        return;
    }
    if (result.ok) {
        running_status_.watch(config_name);
        remember_last_tunnel(config_name);
        return;
    }
    running_status_.stop();
    undo_start(config_name, result.description);
}

void Tunnels::undo_install(const QString& config_name, const CommandResult& result)
{
    // A reconnect at login may come before the desktop has started its polkit agent: one notice says
    // so, where a box would stand on a desktop nobody has looked at yet. Nothing was started to undo.
    if (result.kind == CommandResult::Failure::no_authentication_agent && config_name == reconnecting_) {
        set_off(config_name);
        notifier_.notify(base_name(config_name), NoticeKind::no_authentication_agent);
        return;
    }
    undo_start(config_name, result.description);
}

void Tunnels::undo_start(const QString& config_name, const QString& description)
{
    prompts_.critical(texts::chyba_title(), texts::client_failure() + description);
    set_off(config_name);
    // Only a tunnel that the failed start left behind needs removing; uninstalling one that is not
    // there would fail with a box of its own.
    if (client_.tunnel_exists(base_name(config_name))) {
        stop_tunnel(config_name, texts::client_failure());
    }
}

void Tunnels::turn_off(const QString& config_name)
{
    clear_stopped_line();
    forget_last_tunnel(config_name);
    if (drop_waiting_start(config_name)) {
        return;
    }
    if (config_name == starting_) {
        stop_once_started(config_name);
        return;
    }
    stop_tunnel(config_name, texts::client_failure());
}

bool Tunnels::stop_before_delete(const QString& config_name, const QString& consequence)
{
    if (drop_waiting_start(config_name) || (!is_on(config_name) && config_name != stopping_)) {
        return true;
    }
    clear_stopped_line();
    drop_waiting_stop();
    return stop_tunnel(config_name, texts::client_failure(), consequence);
}

// The names are copies: the caller may pass the very field this clears.
bool Tunnels::stop_tunnel(const QString config_name, const QString& headline, const QString& consequence)
{
    const QString tunnel = base_name(config_name);
    set_off(config_name);
    stop_watching(config_name);
    const CommandResult result = client_.uninstall(tunnel);
    if (result.ok) {
        return true;
    }
    QString text = headline + result.description;
    if (!consequence.isEmpty()) {
        text += "\n" + consequence;
    }
    prompts_.critical(texts::chyba_title(), text);
    // A tunnel that still runs stays on, so that the exit sweep stops it.
    if (client_.tunnel_exists(tunnel)) {
        set_on(config_name);
        running_status_.watch(config_name);
    }
    return false;
}

void Tunnels::stop_watching(const QString& config_name)
{
    if (starting_ == config_name) {
        start_watch_.reset(); // its wait ends within one look at the client
        starting_.clear();
    }
    if (running_status_.config_name() == config_name) {
        running_status_.stop();
    }
}

// Also written as a line: the notice may be off, and the row's line goes with the next start.
void Tunnels::show_tunnel_gone(const QString& config_name, const QString& why)
{
    diagnostic(texts::tunnel_stopped_notice(base_name(config_name), why));
    set_off(config_name);
    stopped_config_ = config_name;
    stopped_why_ = why;
    running_status_.stop();
    Q_EMIT changed();
    notifier_.notify(base_name(config_name), NoticeKind::tunnel_stopped, why);
    remove_leftover(base_name(config_name));
}

// On Windows a stopped tunnel's service stays installed until it is removed; on Linux nothing is left.
void Tunnels::remove_leftover(const QString& tunnel_name)
{
    if (!client_.tunnel_exists(tunnel_name)) {
        return;
    }
    const CommandResult removed = client_.uninstall(tunnel_name);
    if (!removed.ok) {
        diagnostic("Removing the stopped tunnel " + tunnel_name + " failed: " + removed.description);
    }
}

void Tunnels::stop_all()
{
    drop_waiting_stop();
    const QString config_name = running_;
    if (config_name.isEmpty()) {
        return;
    }
    clear_stopped_line();
    const QString tunnel = base_name(config_name);
    stop_watching(config_name);
    if (client_.tunnel_exists(tunnel)) {
        const CommandResult elevated = client_.elevated_uninstall(tunnel);
        if (!elevated.ok) {
            diagnostic(stop_failure_headline(tunnel) + elevated.description);
        }
        // Uninstalling a tunnel the elevated uninstall has removed would only fail.
        if (!client_.tunnel_exists(tunnel)) {
            set_off(config_name);
            return;
        }
    }
    stop_tunnel(config_name, texts::client_failure());
}

void Tunnels::end_session()
{
    drop_waiting_stop();
    const QString config_name = running_;
    if (config_name.isEmpty()) {
        return;
    }
    stop_watching(config_name);
    const CommandResult stopped = client_.send_uninstall(base_name(config_name));
    if (!stopped.ok) {
        diagnostic(stop_failure_headline(base_name(config_name)) + stopped.description);
    }
    set_off(config_name);
}

void Tunnels::sweep_at_start()
{
    for (const QString& name : own_tunnels_to_stop(client_, own_tunnel_names())) {
        stop_vpn(name);
    }
}

void Tunnels::stop_vpn(const QString& tunnel_name)
{
    const CommandResult result = client_.uninstall(tunnel_name);
    if (result.ok) {
        diagnostic("VPN tunel " + tunnel_name + " byl vypnut.");
    } else {
        diagnostic(stop_failure_headline(tunnel_name) + result.description);
    }
}

void Tunnels::reconnect_last_tunnel()
{
    const Settings settings = load_settings();
    if (!settings.reconnect_last_tunnel || settings.last_tunnel.isEmpty()) {
        return;
    }
    if (!list_config_names().names.contains(settings.last_tunnel)) {
        forget_last_tunnel(settings.last_tunnel);
        return;
    }
    reconnecting_ = settings.last_tunnel;
    start_tunnel(settings.last_tunnel);
    reconnecting_.clear();
}

} // namespace brenx
