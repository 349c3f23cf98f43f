#pragma once

#include <QString>

namespace brenx {

// Text with anything shaped like a WireGuard key replaced: a client's or the helper's output may quote a
// configuration line, and such text ends up in a message box or the log.
QString without_keys(const QString& text);

} // namespace brenx
