/*
 * Sets a folder's permission bits through the standard library; the error_code overload makes a
 * failure come back as text instead of an exception.
 */
#include "brenx/platform/private_folder.h"

#include <filesystem>
#include <system_error>

namespace brenx {

QString make_folder_private(const QString& folder)
{
    std::error_code error;
    // Replacing, not adding, is what takes away the bits that group and others had.
    std::filesystem::permissions(std::filesystem::path(folder.toStdString()), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
    return error ? QString::fromLocal8Bit(error.message().c_str()) : QString();
}

} // namespace brenx
