#pragma once

// The system's session is ending (log off, shut down) and the program sends its tunnel's stop without
// waiting for it: where the system lets a program say why it holds up the end, the window says so.

#include <QString>

class QWidget;

namespace brenx {

void hold_session_end(QWidget& window, const QString& reason);

} // namespace brenx
