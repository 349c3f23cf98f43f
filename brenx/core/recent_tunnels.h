#pragma once

// The tunnels used last, which the tray offers in a short menu: hundreds of configurations would make a
// menu taller than any screen.

#include <QString>
#include <QStringList>

namespace brenx {

// The tray's menu lists at most this many tunnels, and the settings remember as many.
inline constexpr int MAX_RECENT_TUNNELS = 10;

// `recent` with `config_name` moved to the front, at most MAX_RECENT_TUNNELS long.
QStringList with_most_recent(QStringList recent, const QString& config_name);

// The tunnels a short menu offers, at most MAX_RECENT_TUNNELS of those `listed`: the one that is on, then
// the most recently used, then the others in the list's order.
QStringList tunnels_to_offer(const QString& on, const QStringList& recent, const QStringList& listed);

} // namespace brenx
