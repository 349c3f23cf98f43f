#pragma once

// A client that runs nothing: it records every operation in order and answers as the test sets it up.

#include "brenx/platform/tunnel_client.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>

namespace test_support {

// A watch the test drives: it says what the client would have sampled.
class FakeStatusWatch final : public brenx::StatusWatch {
public:
    void emit_sample(const brenx::tunnel::TunnelStatus& status) { Q_EMIT sampled(status); }
    void emit_end() { Q_EMIT ended(); }
    void emit_starting() { Q_EMIT starting(); }
    void emit_failing(const QString& why) { Q_EMIT failing(why); }
};

// A start the test answers when it likes, as the Windows client's service answers some time after install.
class FakeStartWatch final : public brenx::StartWatch {
public:
    void answer(const brenx::CommandResult& result) { finish(result); }
};

class FakeTunnelClient : public brenx::TunnelClient {
public:
    QStringList commands; // "install <path>", "uninstall <name>", "send uninstall <name>", "list", "query <name>",
                          // "elevated <name>", "running? <name>"
    QSet<QString> failing;         // commands (as recorded) that fail
    QHash<QString, QString> descriptions; // a failing command's description, when not the default one
    QHash<QString, QString> own_running; // an install refused once because this user's tunnel (the value) runs
    QString running_output;        // what list_running prints
    QStringList listed_paths;      // the configuration files list_running was asked about
    bool starts_pending = false;   // whether a start is answered by the test (start_watch) or at once
    QPointer<FakeStartWatch> start_watch; // the latest pending start, while it is waited for
    bool list_fails = false;
    bool without_agent = false;    // failing commands fail as pkexec does without a polkit agent
    QSet<QString> services;        // tunnel names whose service exists
    QHash<QString, QString> not_running; // tunnel names the client says no longer run, and why
    bool elevated_removes_service = false; // whether a successful elevated uninstall removes the service
    QStringList watched;           // tunnel names whose status was watched, in order
    QPointer<FakeStatusWatch> watch; // the latest watch, while it lives

    QByteArray installed_bytes; // what the latest install was given to start
    brenx::CommandResult install(const brenx::TunnelConfiguration& configuration) override
    {
        const QString command = "install " + configuration.path;
        installed_bytes = configuration.bytes;
        if (own_running.contains(command)) {
            commands.append(command);
            brenx::CommandResult refused = brenx::CommandResult::failure("a user runs one tunnel at a time");
            refused.kind = brenx::CommandResult::Failure::another_tunnel_runs;
            refused.output = own_running.take(command);
            return refused;
        }
        return answer(command);
    }
    brenx::CommandResult uninstall(const QString& tunnel_name) override { return answer("uninstall " + tunnel_name); }
    brenx::CommandResult send_uninstall(const QString& tunnel_name) override
    {
        return answer("send uninstall " + tunnel_name);
    }
    std::unique_ptr<brenx::StartWatch> watch_start(const QString& /*tunnel_name*/) override
    {
        if (!starts_pending) {
            return brenx::StartWatch::finished_with(brenx::CommandResult::success());
        }
        auto created = std::make_unique<FakeStartWatch>();
        start_watch = created.get();
        return created;
    }
    brenx::CommandResult list_running(const QStringList& config_paths) override
    {
        commands.append("list");
        listed_paths = config_paths;
        return list_fails ? brenx::CommandResult::failure("wg failed") : brenx::CommandResult::success(running_output);
    }
    bool tunnel_exists(const QString& tunnel_name) override
    {
        commands.append("query " + tunnel_name);
        return services.contains(tunnel_name);
    }
    std::optional<QString> why_not_running(const QString& tunnel_name) override
    {
        commands.append("running? " + tunnel_name);
        if (!not_running.contains(tunnel_name)) {
            return std::nullopt;
        }
        return not_running.value(tunnel_name);
    }
    brenx::CommandResult elevated_uninstall(const QString& tunnel_name) override
    {
        brenx::CommandResult result = answer("elevated " + tunnel_name);
        if (result.ok && elevated_removes_service) {
            services.remove(tunnel_name);
        }
        return result;
    }

    std::unique_ptr<brenx::StatusWatch> watch_status(const QString& tunnel_name) override
    {
        watched.append(tunnel_name);
        auto created = std::make_unique<FakeStatusWatch>();
        watch = created.get();
        return created;
    }

private:
    brenx::CommandResult answer(const QString& command)
    {
        commands.append(command);
        if (failing.contains(command)) {
            brenx::CommandResult failed = brenx::CommandResult::failure(descriptions.value(command, "fake failure of " + command));
            if (without_agent) {
                failed.kind = brenx::CommandResult::Failure::no_authentication_agent;
            }
            return failed;
        }
        return brenx::CommandResult::success();
    }
};

} // namespace test_support
