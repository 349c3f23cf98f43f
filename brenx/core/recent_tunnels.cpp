/*
 * Keeps the recently used names newest first and picks the names to offer, both lists capped at
 * MAX_RECENT_TUNNELS.
 */
#include "brenx/core/recent_tunnels.h"

#include <QSet>

namespace brenx {

QStringList with_most_recent(QStringList recent, const QString& config_name)
{
    // Removing the name first keeps it from appearing twice: c used again in a, b, c gives c, a,
    // b.
    recent.removeAll(config_name);
    recent.prepend(config_name);
    while (recent.size() > MAX_RECENT_TUNNELS) {
        recent.removeLast();
    }
    return recent;
}

QStringList tunnels_to_offer(const QString& on, const QStringList& recent, const QStringList& listed)
{
    // Built from the list of hundreds once: a set answers "listed?" without walking it for each name.
    const QSet<QString> shown(listed.begin(), listed.end());
    QStringList offered;
    const auto offer = [&offered, &shown](const QString& name) {
        if (offered.size() < MAX_RECENT_TUNNELS && shown.contains(name) && !offered.contains(name)) {
            offered.append(name);
        }
    };
    // The order of the calls is the priority: the tunnel that is on, the recent ones, then the
    // listing fills what room is left.
    offer(on);
    for (const QString& name : recent) {
        offer(name);
    }
    for (auto it = listed.begin(); it != listed.end() && offered.size() < MAX_RECENT_TUNNELS; ++it) {
        offer(*it);
    }
    return offered;
}

} // namespace brenx
