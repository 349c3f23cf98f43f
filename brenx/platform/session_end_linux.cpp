#include "brenx/platform/session_end.h"

namespace brenx {

// Linux session managers show no reason of a program's: the stop is simply sent.
void hold_session_end(quintptr /*native_window*/, const QString& /*reason*/)
{
}

} // namespace brenx
