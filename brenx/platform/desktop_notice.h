#pragma once

// The desktop's own notification service, where it has one: on Linux whatever owns
// org.freedesktop.Notifications on the session bus (GNOME has one and no tray); Windows shows notices
// through the tray icon only, so there it never has one.

#include <QString>

#include <functional>

namespace brenx {

// Hands a notice to the desktop's notification service without waiting for its answer; false, with
// nothing sent, when the desktop has none. A service that then refuses or does not answer is told to
// `failed` with its reason.
bool send_desktop_notice(const QString& title, const QString& body, const std::function<void(const QString&)>& failed);

} // namespace brenx
