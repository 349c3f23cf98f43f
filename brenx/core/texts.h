#pragma once

// The texts a user sees that the program adds to its fixed ones, in one place, each reading as one
// language with the message it extends: Czech after a Czech headline, English after an English one.
// Where a text quotes a system's or a client's description, that description stays as it was given.

#include "brenx/core/typed_name.h"
#include "brenx/product.h"

#include <QString>
#include <QStringList>

namespace brenx::texts {

// Box titles: Czech messages go under "Chyba", English ones under "Error".
inline const QString CHYBA_TITLE = QStringLiteral("Chyba");
inline const QString ERROR_TITLE = QStringLiteral("Error");
inline const QString CONFIRMATION_TITLE = QStringLiteral("Confirmation");

// The headline of a failed client command, followed by the client's description, which says whether a
// start or a stop failed.
inline const QString CLIENT_FAILURE = QString::fromUtf8("Nelze spustit VPN: ");

// Starting a tunnel.
inline QString not_a_tunnel_name(const QString& tunnel, const QString& rule, const QString& config_name)
{
    return "\"" + tunnel + "\" cannot be a tunnel's name (" + rule + "). Rename the file " + config_name + ".";
}
inline QString unreadable_configuration(const QString& config_name, const QString& reason)
{
    return "The configuration file " + config_name + " cannot be read: " + reason + ".";
}
inline QString stop_own_running_tunnel(const QString& tunnel)
{
    return "Your VPN tunnel " + tunnel + " is running, and only one of your tunnels can run at a time. Stop it and "
                                         "start this one?";
}
inline const QString STARTING = QString::fromUtf8("starting\u2026");
// A stop that waits for the tunnel's start to end; its switch turned on again cancels it.
inline QString stopping_line(int seconds_left)
{
    return QString::fromUtf8("stopping\u2026 up to ") + QString::number(seconds_left)
           + " s (switch on to cancel)";
}
// The end of that wait; follows "Chyba při vypínání VPN <tunnel>: ".
inline QString still_starting(qint64 seconds)
{
    return QString::fromUtf8("tunel se po ") + QString::number(seconds)
           + QString::fromUtf8(" s stále spouští a zůstává zapnutý; vypněte ho, až poběží.");
}

// Deleting a configuration whose tunnel could not be stopped; follows the client's failure.
inline QString file_kept(const QString& config_name)
{
    return QString::fromUtf8("Soubor ") + config_name + QString::fromUtf8(" nebyl smazán.");
}

// A download whose answer cannot start a tunnel; follows "Chyba stahování: ".
inline QString not_a_configuration(const QString& problem)
{
    return QString::fromUtf8("odpověď není konfigurace, kterou lze použít (") + problem + ")";
}

// Importing configuration files by hand: the menus' entry, the dialogs, and the reasons a file is refused.
inline const QString IMPORT_ACTION = QString::fromUtf8("Import from file\u2026");
// The tray's menu when it lists only some of the configurations: the window shows them all.
inline const QString SHOW_ALL_ACTION = QString::fromUtf8("Show all\u2026");
inline const QString IMPORT_TITLE = QStringLiteral("Import configuration");
inline const QString IMPORT_FILTER = QStringLiteral("WireGuard configurations (*.conf);;All files (*)");
inline const QString IMPORT_FOLDER = QStringLiteral("it is a folder");
inline QString import_not_a_configuration(const QString& problem)
{
    return "it is not a configuration this program can use (" + problem + ")";
}
inline QString import_name_question(const QString& file_name)
{
    return "The tunnel's name for " + file_name + " (1 to " + QString::number(MAX_TYPED_NAME_LENGTH)
           + " letters A-Z or digits; not a device name such as CON):";
}
inline QString import_replace_question(const QString& config_name, const QString& file_name)
{
    return "The configuration " + config_name + " exists. Replace it with " + file_name + "?";
}
inline QString import_runs(const QString& tunnel)
{
    return "the tunnel " + tunnel + " runs from the file it would replace; switch it off first";
}
inline QString import_failures(const QStringList& failures)
{
    return "Not imported:\n" + failures.join('\n');
}

// Rows, title bar and tray.
inline QString delete_tunnel(const QString& tunnel)
{
    return "Delete " + tunnel;
}
inline const QString OPEN_WEBSITE = QStringLiteral("Double-click to open the website");
inline const QString TRAY_IDLE = QString::fromUtf8(product::NAME) + ": no tunnel runs";
inline QString tray_running(const QString& tunnel, const QString& status)
{
    return QString::fromUtf8(product::NAME) + ": " + tunnel + (status.isEmpty() ? QString() : ", " + status);
}

// The options in the title bar's context menu and the tray's menu.
inline const QString START_AT_LOGIN_ACTION = QStringLiteral("Start at login");
inline const QString RECONNECT_ACTION = QStringLiteral("Reconnect the last tunnel at start");
inline const QString NOTIFICATIONS_ACTION = QStringLiteral("Notifications");
inline const QString OPTIONS_NOT_SAVED = QStringLiteral("The option could not be saved: ");

// Notices outside the window, and the line a row keeps after its tunnel stopped by itself. A notice
// names the tunnel and never a configuration's contents.
inline const QString NOTICE_TITLE = QString::fromUtf8(product::NAME);
inline QString server_silent_notice(const QString& tunnel)
{
    return tunnel + ": the server does not answer";
}
inline QString server_answers_notice(const QString& tunnel)
{
    return tunnel + ": the server answers again";
}
inline QString tunnel_stopped_notice(const QString& tunnel, const QString& why)
{
    return tunnel + " stopped: " + why;
}
inline QString no_authentication_agent_notice(const QString& tunnel)
{
    return "No polkit authentication agent runs yet, so " + tunnel + " could not be reconnected";
}
inline QString tunnel_stopped_line(const QString& why)
{
    return "stopped: " + why;
}
inline QString notice_not_shown(const QString& body, const QString& reason)
{
    return "Notice not shown (" + reason + "): " + body;
}

// The program's start and the session's end.
inline QString no_data_folder(const QString& folder, const QString& reason)
{
    return QString::fromUtf8(product::NAME) + " cannot create its data folder " + folder + ": " + reason;
}
inline const QString NO_ADMINISTRATOR_RIGHTS =
    QString::fromUtf8(product::NAME) + " needs administrator rights to switch tunnels, and it was started again without them.";
inline const QString STOPPING_AT_SESSION_END = QStringLiteral("Stopping the VPN tunnel");

} // namespace brenx::texts
