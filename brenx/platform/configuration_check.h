#pragma once

// Whether a configuration can start a tunnel on this platform: read through the model, the validity rule,
// and on Linux the tunnel helper's allow-list too, which the helper applies again (Windows' client takes
// the settings it knows itself, and refuses what its own reading cannot read).

#include <QByteArray>
#include <QString>

namespace vantrel {
class Vantrel;
}

namespace brenx {

// Why the bytes cannot start a tunnel, in a few words that never quote a value; empty when they can. Used
// before a download or an import replaces a stored configuration.
QString configuration_problem(const QByteArray& bytes);

// The same for bytes the model has read into `parsed` already and found usable: a start parses its file once.
QString configuration_problem(vantrel::Vantrel& parsed, const QByteArray& bytes);

} // namespace brenx
