#pragma once

// The system's session is ending (log off, shut down) and the program sends its tunnel's stop without
// waiting for it: where the system lets a program say why it holds up the end, the window says so.

#include <QString>
#include <QtGlobal>

namespace brenx {

// `native_window`: the system's handle of the program's window (QWidget::winId).
void hold_session_end(quintptr native_window, const QString& reason);

} // namespace brenx
