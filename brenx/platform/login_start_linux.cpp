#include "brenx/platform/login_start.h"

#include "brenx/platform/desktop_entry_linux.h"
#include "brenx/product.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace brenx {

namespace {

// A desktop entry is a few hundred bytes: a larger file is read no further and counts as off.
constexpr qint64 MAX_ENTRY_SIZE = 64 * 1024;

// $XDG_CONFIG_HOME, which only counts as an absolute path; ~/.config otherwise.
QString config_folder(const QString& home)
{
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured)) {
        return configured;
    }
    return home + "/.config";
}

QString autostart_folder(const QString& home)
{
    return config_folder(home) + "/autostart";
}

QString entry_path(const QString& home)
{
    return autostart_folder(home) + '/' + QString::fromUtf8(product::APP_ID) + ".desktop";
}

// The application icon's theme name when the icon is installed where desktops look for it.
QString installed_icon()
{
    const QString name = QString::fromUtf8(product::APP_ID);
    const bool installed = !QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                   "icons/hicolor/scalable/apps/" + name + ".svg").isEmpty();
    return installed ? name : QString();
}

CommandResult write_entry(const QString& home)
{
    if (!QDir().mkpath(autostart_folder(home))) {
        return CommandResult::failure(QCoreApplication::translate("platform", "The folder %1 could not be made.").arg(autostart_folder(home)));
    }
    QSaveFile file(entry_path(home));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(autostart_entry(QCoreApplication::applicationFilePath(), installed_icon()));
        if (file.commit()) {
            return CommandResult::success();
        }
    }
    return CommandResult::failure(QCoreApplication::translate("platform", "The autostart entry %1 could not be written: %2")
                                      .arg(entry_path(home), file.errorString()));
}

CommandResult remove_entry(const QString& home)
{
    QFile file(entry_path(home));
    if (file.exists() && !file.remove()) {
        return CommandResult::failure(QCoreApplication::translate("platform", "The autostart entry %1 could not be removed: %2")
                                          .arg(entry_path(home), file.errorString()));
    }
    return CommandResult::success();
}

} // namespace

bool starts_at_login(const QString& home)
{
    // Only a regular file: opening a pipe put there would wait for a writer.
    QFile file(entry_path(home));
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly) || file.size() > MAX_ENTRY_SIZE) {
        return false;
    }
    return autostart_enabled(file.read(MAX_ENTRY_SIZE));
}

CommandResult set_start_at_login(bool on, const QString& home)
{
    return on ? write_entry(home) : remove_entry(home);
}

} // namespace brenx
