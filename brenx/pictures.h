#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

namespace brenx {

// The icon of "pictures/<name>", from the first of these folders that holds it: the working folder, the
// executable's own folder (an instance restarted with elevation does not start in the user's working
// folder; the Windows install puts pictures/ there), and the installed data folder (Linux packages keep
// data out of the programs' folder). A missing file gives an icon without image.
QIcon picture_icon(const QString& name);

// The path of `name` in the first of `folders` that holds it; empty when none does.
QString find_picture(const QString& name, const QStringList& folders);

} // namespace brenx
