#pragma once

#include <QIcon>
#include <QString>

namespace brenx {

// The icon of "pictures/<name>": from the working folder when it is there, otherwise from beside the
// executable, since an instance restarted with elevation does not start in the user's working folder.
// A missing file gives an icon without image.
QIcon picture_icon(const QString& name);

} // namespace brenx
