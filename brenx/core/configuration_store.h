#pragma once

// Storing a configuration in the data folder, for downloads and imported files alike.

#include "brenx/platform/command_result.h"

#include <QByteArray>
#include <QString>

namespace brenx {

// Whether something stands under the path, a link that leads nowhere included.
bool is_taken(const QString& path);

// Writes `bytes` to `target` in the data folder (made again when it has gone). The configuration holds
// the customer's private key: owner-only, and replaced whole so a failed write never leaves a truncated
// file. A link placed in the folder is replaced, never followed to a file elsewhere (on Windows the
// program writes with administrator rights). Without `replace`, the name is taken only while it is free,
// so two writers never silently replace each other. A failure's description is the system's reason.
CommandResult store_configuration(const QString& target, const QByteArray& bytes, bool replace);

} // namespace brenx
