/*
 * Finds which of the program's own tunnels are running. The names come from the data folder's
 * listing, go to the client as full paths, and are matched against its answer. Nothing is stopped
 * here: the caller gets the names, and an empty list stands for every failure.
 */
#include "brenx/core/own_tunnel_sweep.h"

#include "brenx/core/diagnostics.h"
#include "brenx/platform/tunnel_client.h"

#include <QDir>
#include <QFileInfo>

namespace brenx {

namespace {

void write_sweep_error(const QString& description)
{
    diagnostic(QString::fromUtf8("Chyba při kontrole běžících VPN: ") + description);
}

// The files' full paths, as the client knows them.
QStringList config_paths(const QStringList& tunnel_names)
{
    QStringList paths;
    for (const QString& name : tunnel_names) {
        paths.append(TMP_DIR() + config_name_of(name));
    }
    return paths;
}

void report_running(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names) {
        quoted.append("'" + name + "'");
    }
    diagnostic(QString::fromUtf8("Běžící VPN tunely: ") + "[" + quoted.join(", ") + "]");
}

} // namespace

ConfigListing own_tunnel_names()
{
    // Without this test a missing folder would come back as a failed listing, because iterating
    // over it gives an error.
    if (!QFileInfo::exists(QDir::cleanPath(TMP_DIR()))) {
        return {CommandResult::success(), {}}; // no folder, no configurations: nothing of the program's can run
    }
    ConfigListing listing = list_config_names();
    for (QString& name : listing.names) {
        name = base_name(name);
    }
    return listing;
}

QStringList own_tunnels_to_stop(TunnelClient& client, const ConfigListing& own)
{
    try {
        // Only the configurations' own tunnels are asked about.
        const CommandResult running = client.list_running(config_paths(own.names));
        if (!running.ok) {
            diagnostic(QString::fromUtf8("Chyba při získávání seznamu běžících VPN tunelů."));
            return {};
        }
        // simplified() turns line breaks and runs of spaces into single spaces, so "home\n
        // office\n" gives home and office.
        const QStringList names = running.output.simplified().split(' ', Qt::SkipEmptyParts);
        if (names.isEmpty()) {
            diagnostic(QString::fromUtf8("Žádné běžící VPN tunely nenalezeny."));
            return {};
        }
        report_running(names);
        // A failed listing has no names to match, so the sweep ends with the reason in the
        // diagnostics, after the running tunnels have been reported.
        if (!own.result.ok) {
            write_sweep_error(TMP_DIR() + ": " + own.result.description);
            return {};
        }
        QStringList to_stop;
        for (const QString& name : names) {
            // The answer is matched against the own names again, so a name in the output that is
            // not among them is never returned.
            if (own.names.contains(name)) {
                to_stop.append(name);
            }
        }
        return to_stop;
    } catch (const std::exception& error) {
        write_sweep_error(QString::fromUtf8(error.what()));
        return {};
    }
}

} // namespace brenx
