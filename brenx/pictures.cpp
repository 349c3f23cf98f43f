#include "brenx/pictures.h"

#include "brenx/product.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace brenx {

QIcon picture_icon(const QString& name)
{
    const QStringList folders = {"pictures", QCoreApplication::applicationDirPath() + "/pictures",
                                 QString::fromUtf8(product::INSTALLED_PICTURES)};
    const QString path = find_picture(name, folders);
    return path.isEmpty() ? QIcon() : QIcon(path);
}

QString find_picture(const QString& name, const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QString path = folder + "/" + name;
        if (QFileInfo::exists(path)) {
            return path;
        }
    }
    return QString();
}

} // namespace brenx
