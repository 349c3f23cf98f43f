#pragma once

// The WireGuard for Windows client's service reads a configuration file only when it starts, after the
// install has returned, and reports a refusal as nothing but an error code; what it would refuse is
// checked before installing instead, with a reason a user can act on.

#include <QString>

namespace brenx {

// Why the client would not start the tunnel of this file (its name, or a setting and its line), in a few
// words that never quote a value; empty when it would.
QString client_refusal(const QString& config_path);

} // namespace brenx
