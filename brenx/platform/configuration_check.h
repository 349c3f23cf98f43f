#pragma once

// Whether a configuration's bytes can start a tunnel on this platform: read through the model, the
// validity rule, and on Linux the tunnel helper's allow-list too, which the helper applies again (Windows'
// client takes the settings it knows itself). Used before a download replaces a stored configuration.

#include <QByteArray>
#include <QString>

namespace brenx {

// Why the bytes cannot start a tunnel, in a few words that never quote a value; empty when they can.
QString configuration_problem(const QByteArray& bytes);

} // namespace brenx
