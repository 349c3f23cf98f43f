/*
 * Tells whether a path is occupied and writes a configuration to one, turning a system error of
 * the write into a failed CommandResult.
 */
#include "brenx/core/configuration_store.h"

#include "brenx/core/data_folder.h"
#include "vantrel/file_io.h"

#include <QFileInfo>

#include <system_error>

namespace brenx {

bool is_taken(const QString& path)
{
    const QFileInfo entry(path);
    // exists() follows a link and is false for one that leads nowhere, so isSymLink() has to catch
    // that case.
    return entry.exists() || entry.isSymLink();
}

CommandResult store_configuration(const QString& target, const QByteArray& bytes, bool replace)
{
    if (const CommandResult folder = ensure_data_folder(); !folder.ok) {
        return folder;
    }
    try {
        vantrel::replace_file(target.toStdString(), std::string_view(bytes.constData(), bytes.size()),
                              vantrel::FileMode{0600, false, false, replace});
        return CommandResult::success();
    } catch (const std::system_error& error) {
        return CommandResult::failure(QString::fromLocal8Bit(error.what()));
    }
}

} // namespace brenx
