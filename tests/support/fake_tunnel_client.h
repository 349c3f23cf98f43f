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
};

class FakeTunnelClient final : public brenx::TunnelClient {
public:
    QStringList commands;          // "install <path>", "uninstall <name>", "list", "query <name>", "elevated <name>"
    QSet<QString> failing;         // commands (as recorded) that fail
    QHash<QString, QString> descriptions; // a failing command's description, when not the default one
    QHash<QString, QString> own_running; // an install refused once because this user's tunnel (the value) runs
    QString running_output;        // what list_running prints
    bool list_fails = false;
    QSet<QString> services;        // tunnel names whose service exists
    bool elevated_removes_service = false; // whether a successful elevated uninstall removes the service
    QStringList watched;           // tunnel names whose status was watched, in order
    QPointer<FakeStatusWatch> watch; // the latest watch, while it lives

    brenx::CommandResult install(const QString& config_path) override
    {
        const QString command = "install " + config_path;
        if (own_running.contains(command)) {
            commands.append(command);
            brenx::CommandResult refused = brenx::CommandResult::failure("a user runs one tunnel at a time");
            refused.own_running_tunnel = own_running.take(command);
            return refused;
        }
        return answer(command);
    }
    brenx::CommandResult uninstall(const QString& tunnel_name) override { return answer("uninstall " + tunnel_name); }
    brenx::CommandResult list_running() override
    {
        commands.append("list");
        return list_fails ? brenx::CommandResult::failure("wg failed") : brenx::CommandResult::success(running_output);
    }
    bool service_exists(const QString& tunnel_name) override
    {
        commands.append("query " + tunnel_name);
        return services.contains(tunnel_name);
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
            return brenx::CommandResult::failure(descriptions.value(command, "fake failure of " + command));
        }
        return brenx::CommandResult::success();
    }
};

} // namespace test_support
