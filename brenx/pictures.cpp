#include "brenx/pictures.h"

#include "brenx/product.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>

namespace brenx {

// Each picture is read once and shared (a QIcon is shared data): every row shows the same bin, parsed
// once however long the list.
QIcon picture_icon(const QString& name)
{
    static QHash<QString, QIcon> loaded;
    if (const auto found = loaded.constFind(name); found != loaded.cend()) {
        return *found;
    }
    const QStringList folders = {"pictures", QCoreApplication::applicationDirPath() + "/pictures",
                                 QString::fromUtf8(product::INSTALLED_PICTURES)};
    const QString path = find_picture(name, folders);
    return *loaded.insert(name, path.isEmpty() ? QIcon() : QIcon(path));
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
