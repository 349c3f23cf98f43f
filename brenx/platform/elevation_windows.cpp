#include "brenx/platform/elevation.h"

#include "brenx/platform/win32/admin.h"

namespace brenx {

namespace {

bool is_admin()
{
    return win32::is_user_an_admin();
}

// No arguments are passed on: the program takes none of its own, and Qt's (a plugin path, say) would let
// whoever starts it load a library into an administrator's process.
void run_as_admin()
{
    win32::shell_execute_elevated(win32::own_executable(), L"");
}

} // namespace

bool restart_elevated()
{
    if (is_admin()) {
        return false;
    }
    run_as_admin();
    return true;
}

} // namespace brenx
