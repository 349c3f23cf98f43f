#pragma once

// Calls of the Linux root helper: through pkexec and the helper's own polkit action, or directly when the
// window itself runs as root. Every failure comes back as a plain description: pkexec's own outcomes
// (authorisation refused, its dialog dismissed), a missing helper, pkexec or policy (with what to
// install), or the helper's own reason.

#include "brenx/platform/tunnel_client.h"

#include <QByteArray>
#include <QStringList>

namespace brenx {

class TunnelHelper {
public:
    // `command` is the program with the arguments that come before the helper's own ones.
    explicit TunnelHelper(QStringList command) : command_(std::move(command)) {}

    // The installed helper, at the path fixed at build time.
    static TunnelHelper installed();

    // Runs the helper with `arguments`, `input` on its standard input, and waits for its end.
    CommandResult call(const QStringList& arguments, const QByteArray& input = {}) const;

    // Starts the helper's `watch` of a tunnel; it runs until the watch is destroyed.
    std::unique_ptr<StatusWatch> watch(const QString& tunnel_name) const;

private:
    QStringList command_;
};

// The Linux client over a given helper; tests hand in a stand-in.
std::unique_ptr<TunnelClient> make_tunnel_client(TunnelHelper helper);

} // namespace brenx
