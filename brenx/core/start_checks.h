#pragma once

// The checks a configuration passes before its tunnel is started, all of them before the running tunnel
// is stopped, so that a refusal leaves that tunnel running. The file is read, parsed and checked once;
// what the client is given is what was checked.

#include "brenx/platform/tunnel_client.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace brenx {

// A usable configuration: an interface section with at least one attribute and an enabled peer. Given the
// bytes read from `config_path`; why the model refused them goes to the diagnostics.
bool is_usable_configuration(const QString& config_path, const QByteArray& bytes);

// Why the bytes cannot start a tunnel on this platform, in a few words that never quote a value; empty
// when they can. Used before a download or an import replaces a stored configuration.
QString configuration_problem(const QByteArray& bytes);

// What the user is told when a start is refused.
struct Refusal {
    QString title;
    QString text;
};

struct StartCheck {
    std::optional<Refusal> refusal;    // why the tunnel may not start
    TunnelConfiguration configuration; // otherwise what its client is given
};

// Every check that needs no client: the tunnel's name, reading the file, the validity rule and the
// platform's own rules for a configuration.
StartCheck check_before_start(const QString& config_name);

} // namespace brenx
