#include "brenx/platform/client_folder_windows.h"

#include "brenx/platform/win32/folders.h"

namespace brenx {

QString client_folder()
{
    // The system's usual answer, for the rare system that gives none.
    const std::wstring system_answer = win32::program_files_folder();
    const QString program_files = system_answer.empty() ? QString("C:\\Program Files") : QString::fromStdWString(system_answer);
    return program_files + "\\BRENX\\WireGuard\\";
}

} // namespace brenx
