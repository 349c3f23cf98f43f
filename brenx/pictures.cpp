#include "brenx/pictures.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace brenx {

QIcon picture_icon(const QString& name)
{
    const QString relative = "pictures/" + name;
    if (QFileInfo::exists(relative)) {
        return QIcon(relative);
    }
    const QString beside_program = QCoreApplication::applicationDirPath() + "/" + relative;
    if (QFileInfo::exists(beside_program)) {
        return QIcon(beside_program);
    }
    return QIcon();
}

} // namespace brenx
