#include "brenx/platform/session_end.h"

#include <windows.h>

namespace brenx {

// Windows shows the reason beside the window while it holds up the end; the process ends with the
// session, which takes the reason away.
void hold_session_end(quintptr native_window, const QString& reason)
{
    ::ShutdownBlockReasonCreate(reinterpret_cast<HWND>(native_window), reinterpret_cast<LPCWSTR>(reason.utf16()));
}

} // namespace brenx
