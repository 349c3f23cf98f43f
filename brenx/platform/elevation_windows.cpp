#include "brenx/platform/elevation.h"

#include "brenx/platform/login_start.h"
#include "brenx/platform/win32/admin.h"

#include <QString>
#include <QtGlobal>

namespace brenx {

namespace {

// The setup program refuses to install or remove BRENX while this exists (installer/brenx.nsi).
const wchar_t* const RUNNING_MUTEX = L"Global\\BRENX-running";

bool is_admin()
{
    return win32::is_user_an_admin();
}

// Only the restart argument and, after a start at login, --minimized are passed on: the program takes no
// other argument, and Qt's (a plugin path, say) would let whoever starts it load a library into an
// administrator's process.
void run_as_admin(bool minimized)
{
    QString arguments = ELEVATED_RESTART_ARGUMENT;
    if (minimized) {
        arguments += QString(" ") + MINIMIZED_ARGUMENT;
    }
    win32::shell_execute_elevated(win32::own_executable(), arguments.toStdWString());
}

} // namespace

void harden_process()
{
    win32::load_libraries_from_system_and_program_folders();
    // Read by Qt when the application is made, each names code to load: plugin folders, a platform plugin,
    // theme, style, input method, OpenGL library or QML imports.
    for (const char* variable :
         {"QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH", "QT_QPA_PLATFORM", "QT_QPA_PLATFORMTHEME",
          "QT_QPA_GENERIC_PLUGINS", "QT_STYLE_OVERRIDE", "QT_IM_MODULE", "QT_OPENGL", "QT_OPENGL_DLL",
          "QML_IMPORT_PATH", "QML2_IMPORT_PATH"}) {
        qunsetenv(variable);
    }
}

Elevation restart_elevated(bool is_restart, bool minimized)
{
    if (is_admin()) {
        win32::hold_named_mutex(RUNNING_MUTEX);
        return Elevation::sufficient;
    }
    if (is_restart) {
        return Elevation::missing;
    }
    run_as_admin(minimized);
    return Elevation::restarted;
}

} // namespace brenx
