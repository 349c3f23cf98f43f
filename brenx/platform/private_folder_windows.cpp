/*
 * Cleans the path, gives it native separators for the Windows call, and turns a non-zero error
 * code into its text.
 */
#include "brenx/platform/private_folder.h"

#include "brenx/platform/win32/folders.h"
#include "brenx/platform/win32/process.h"

#include <QDir>

namespace brenx {

QString make_folder_private(const QString& folder)
{
    const unsigned long error = win32::protect_folder(QDir::toNativeSeparators(QDir::cleanPath(folder)).toStdWString());
    return error == 0 ? QString() : QString::fromStdWString(win32::error_text(error));
}

} // namespace brenx
