/*
 * Builds the client folder's path; own_program_folder must already end with a separator.
 */
#include "brenx/platform/client_folder_windows.h"

#include "brenx/platform/win32/folders.h"

namespace brenx {

QString client_folder()
{
    return QString::fromStdWString(win32::own_program_folder()) + "WireGuard\\";
}

} // namespace brenx
