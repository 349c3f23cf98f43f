#pragma once

// The texts a user sees, in one place, each marked for translation. The source texts are the program's
// fixed ones, Czech or English as they stand, and the program's own texts in the language of the message
// they extend; under a UI language other than Czech the English translation replaces every Czech one
// (translations/). Where a text quotes a system's or a client's description, that description stays as
// it was given. Diagnostic lines are never translated and are not here.

#include "brenx/core/typed_name.h"
#include "brenx/product.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace brenx::texts {

inline QString product_name()
{
    return QString::fromUtf8(product::NAME);
}

// Box titles: Czech messages go under "Chyba", English ones under "Error".
inline QString chyba_title()
{
    return QCoreApplication::translate("texts", "Chyba");
}
inline QString error_title()
{
    return QCoreApplication::translate("texts", "Error");
}
inline QString confirmation_title()
{
    return QCoreApplication::translate("texts", "Confirmation");
}

// The headline of a failed client command, followed by the client's description, which says whether a
// start or a stop failed.
inline QString client_failure()
{
    return QCoreApplication::translate("texts", "Nelze spustit VPN: ");
}
// The headline of a failed stop of the running tunnel before another one starts.
inline QString stop_failure(const QString& tunnel)
{
    return QCoreApplication::translate("texts", "Chyba při vypínání VPN %1: ").arg(tunnel);
}
inline QString invalid_configuration()
{
    return QCoreApplication::translate("texts", "Konfigurační soubor není validní.");
}

// Starting a tunnel.
inline QString not_a_tunnel_name(const QString& tunnel, const QString& rule, const QString& config_name)
{
    return QCoreApplication::translate("texts", "\"%1\" cannot be a tunnel's name (%2). Rename the file %3.")
        .arg(tunnel, rule, config_name);
}
inline QString unreadable_configuration(const QString& config_name, const QString& reason)
{
    return QCoreApplication::translate("texts", "The configuration file %1 cannot be read: %2.").arg(config_name, reason);
}
inline QString stop_own_running_tunnel(const QString& tunnel)
{
    return QCoreApplication::translate("texts", "Your VPN tunnel %1 is running, and only one of your tunnels can run at "
                                                "a time. Stop it and start this one?")
        .arg(tunnel);
}
inline QString starting()
{
    return QCoreApplication::translate("texts", "starting\u2026");
}
// A stop that waits for the tunnel's start to end; its switch turned on again cancels it.
inline QString stopping_line(int seconds_left)
{
    return QCoreApplication::translate("texts", "stopping\u2026 up to %1 s (switch on to cancel)").arg(seconds_left);
}
// The end of that wait; follows "Chyba při vypínání VPN <tunnel>: ".
inline QString still_starting(qint64 seconds)
{
    return QCoreApplication::translate("texts", "tunel se po %1 s stále spouští a zůstává zapnutý; vypněte ho, až "
                                                "poběží.")
        .arg(seconds);
}

// Deleting a configuration.
inline QString confirm_deletion_title()
{
    return QCoreApplication::translate("texts", "Confirm deletion");
}
inline QString confirm_deletion(const QString& config_name)
{
    return QCoreApplication::translate("texts", "Do you really want to delete the file? %1?").arg(config_name);
}
inline QString deletion_failed(const QString& reason)
{
    return QCoreApplication::translate("texts", "Failed to delete file: ") + reason;
}
// A configuration whose tunnel could not be stopped; follows the client's failure.
inline QString file_kept(const QString& config_name)
{
    return QCoreApplication::translate("texts", "Soubor %1 nebyl smazán.").arg(config_name);
}

// The download window.
inline QString download_title()
{
    return QCoreApplication::translate("texts", "Download Config");
}
inline QString name_label()
{
    return QCoreApplication::translate("texts", "Name VPN:");
}
inline QString url_label()
{
    return QCoreApplication::translate("texts", "URL token:");
}
inline QString name_field()
{
    return QCoreApplication::translate("texts", "Name VPN");
}
inline QString url_field()
{
    return QCoreApplication::translate("texts", "URL token");
}
inline QString download_button()
{
    return QCoreApplication::translate("texts", "Download config");
}
inline QString cancel_button()
{
    return QCoreApplication::translate("texts", "Cancel");
}
inline QString bad_name()
{
    return QCoreApplication::translate("texts",
                                       "Name VPN musí obsahovat maximálně 12 znaků bez mezer a speciálních znaků.");
}
inline QString empty_url()
{
    return QCoreApplication::translate("texts", "URL token je prázdný!");
}
inline QString overwrite_title()
{
    return QCoreApplication::translate("texts", "Přepsat soubor");
}
inline QString overwrite_question()
{
    return QCoreApplication::translate("texts", "Soubor již existuje. Přejete si ho přepsat?");
}
inline QString download_cancelled()
{
    return QCoreApplication::translate("texts", "Stahování bylo zrušeno uživatelem.");
}
inline QString download_failed(const QString& description)
{
    return QCoreApplication::translate("texts", "Chyba stahování: ") + description;
}
inline QString saving_failed(const QString& description)
{
    return QCoreApplication::translate("texts", "Chyba při ukládání souboru: ") + description;
}
inline QString saved(const QString& path)
{
    return QCoreApplication::translate("texts", "Soubor byl uložen: ") + path;
}
// A download whose answer cannot start a tunnel; follows "Chyba stahování: ".
inline QString not_a_configuration(const QString& problem)
{
    return QCoreApplication::translate("texts", "odpověď není konfigurace, kterou lze použít (%1)").arg(problem);
}

// Importing configuration files by hand: the menus' entry, the dialogs, and the reasons a file is refused.
inline QString import_action()
{
    return QCoreApplication::translate("texts", "Import from file\u2026");
}
// The tray's menu when it lists only some of the configurations: the window shows them all.
inline QString show_all_action()
{
    return QCoreApplication::translate("texts", "Show all\u2026");
}
inline QString import_title()
{
    return QCoreApplication::translate("texts", "Import configuration");
}
inline QString import_filter()
{
    return QCoreApplication::translate("texts", "WireGuard configurations (*.conf);;All files (*)");
}
inline QString import_folder()
{
    return QCoreApplication::translate("texts", "it is a folder");
}
inline QString import_not_a_configuration(const QString& problem)
{
    return QCoreApplication::translate("texts", "it is not a configuration this program can use (%1)").arg(problem);
}
inline QString import_name_question(const QString& file_name)
{
    return QCoreApplication::translate("texts",
                                       "The tunnel's name for %1 (1 to %2 letters A-Z or digits; not a device name "
                                       "such as CON):")
        .arg(file_name, QString::number(MAX_TYPED_NAME_LENGTH));
}
inline QString import_replace_question(const QString& config_name, const QString& file_name)
{
    return QCoreApplication::translate("texts", "The configuration %1 exists. Replace it with %2?")
        .arg(config_name, file_name);
}
inline QString import_runs(const QString& tunnel)
{
    return QCoreApplication::translate("texts", "the tunnel %1 runs from the file it would replace; switch it off first")
        .arg(tunnel);
}
inline QString import_failures(const QStringList& failures)
{
    return QCoreApplication::translate("texts", "Not imported:") + '\n' + failures.join('\n');
}

// The panel, rows, title bar and tray.
inline QString window_title()
{
    return QCoreApplication::translate("texts", "%1 v%2").arg(product_name(), QString::fromUtf8(product::VERSION));
}
inline QString version_label()
{
    return QCoreApplication::translate("texts", "%1 v %2").arg(product_name(), QString::fromUtf8(product::VERSION));
}
inline QString title()
{
    return QCoreApplication::translate("texts", "Norvessa");
}
inline QString list_header()
{
    return QCoreApplication::translate("texts", "VPN LIST:     ");
}
inline QString list_name()
{
    return QCoreApplication::translate("texts", "VPN list");
}
inline QString new_vpn()
{
    return QCoreApplication::translate("texts", "New VPN");
}
inline QString exit()
{
    return QCoreApplication::translate("texts", "Exit");
}
inline QString delete_tunnel(const QString& tunnel)
{
    return QCoreApplication::translate("texts", "Delete %1").arg(tunnel);
}
inline QString open_website()
{
    return QCoreApplication::translate("texts", "Double-click to open the website");
}
inline QString contact()
{
    return QCoreApplication::translate("texts", "Contact");
}
inline QString minimize()
{
    return QCoreApplication::translate("texts", "Minimize");
}
inline QString close()
{
    return QCoreApplication::translate("texts", "Close");
}
inline QString contact_title()
{
    return QCoreApplication::translate("texts", "Kontakt");
}
inline QString address_item()
{
    return QCoreApplication::translate("texts", "Adresa: ");
}
inline QString company_id_item()
{
    return QCoreApplication::translate("texts", "IČ: ");
}
inline QString vat_id_item()
{
    return QCoreApplication::translate("texts", "DIČ: ");
}
inline QString email_item()
{
    return QCoreApplication::translate("texts", "E-mail: ");
}
inline QString web_item()
{
    return QCoreApplication::translate("texts", "Web: ");
}
inline QString close_question()
{
    return QCoreApplication::translate("texts", "You really want to close the app and end the active VPN?");
}
inline QString show_window()
{
    return QCoreApplication::translate("texts", "Show window");
}
inline QString tray_idle()
{
    return QCoreApplication::translate("texts", "%1: no tunnel runs").arg(product_name());
}
inline QString tray_running(const QString& tunnel, const QString& status)
{
    return status.isEmpty() ? product_name() + ": " + tunnel : product_name() + ": " + tunnel + ", " + status;
}

// The options in the title bar's context menu and the tray's menu.
inline QString start_at_login_action()
{
    return QCoreApplication::translate("texts", "Start at login");
}
inline QString reconnect_action()
{
    return QCoreApplication::translate("texts", "Reconnect the last tunnel at start");
}
inline QString notifications_action()
{
    return QCoreApplication::translate("texts", "Notifications");
}
inline QString options_not_saved(const QString& reason)
{
    return QCoreApplication::translate("texts", "The option could not be saved: ") + reason;
}

// Notices outside the window, and the line a row keeps after its tunnel stopped by itself. A notice
// names the tunnel and never a configuration's contents.
inline QString notice_title()
{
    return product_name();
}
inline QString server_silent_notice(const QString& tunnel)
{
    return QCoreApplication::translate("texts", "%1: the server does not answer").arg(tunnel);
}
inline QString server_answers_notice(const QString& tunnel)
{
    return QCoreApplication::translate("texts", "%1: the server answers again").arg(tunnel);
}
inline QString tunnel_stopped_notice(const QString& tunnel, const QString& why)
{
    return QCoreApplication::translate("texts", "%1 stopped: %2").arg(tunnel, why);
}
inline QString no_authentication_agent_notice(const QString& tunnel)
{
    return QCoreApplication::translate("texts", "No polkit authentication agent runs yet, so %1 could not be reconnected")
        .arg(tunnel);
}
inline QString tunnel_stopped_line(const QString& why)
{
    return QCoreApplication::translate("texts", "stopped: ") + why;
}

// The program's start and the session's end.
inline QString no_data_folder(const QString& folder, const QString& reason)
{
    return QCoreApplication::translate("texts", "%1 cannot create its data folder %2: %3").arg(product_name(), folder, reason);
}
inline QString no_administrator_rights()
{
    return QCoreApplication::translate("texts",
                                       "%1 needs administrator rights to switch tunnels, and it was started again "
                                       "without them.")
        .arg(product_name());
}
inline QString stopping_at_session_end()
{
    return QCoreApplication::translate("texts", "Stopping the VPN tunnel");
}

} // namespace brenx::texts
