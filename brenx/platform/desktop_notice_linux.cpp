// Notices through the Desktop Notifications interface: the method Notify of
// org.freedesktop.Notifications at /org/freedesktop/Notifications on the session bus.

#include "brenx/platform/desktop_notice.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace brenx {

namespace {

const QString SERVICE = QStringLiteral("org.freedesktop.Notifications");

bool has_notification_service(const QDBusConnection& bus)
{
    const QDBusConnectionInterface* names = bus.interface();
    return bus.isConnected() && names != nullptr && names->isServiceRegistered(SERVICE).value();
}

QDBusMessage notify_call(const QString& title, const QString& body)
{
    QDBusMessage call = QDBusMessage::createMethodCall(SERVICE, "/org/freedesktop/Notifications", SERVICE, "Notify");
    // Application name, no notice to replace, no icon, summary, body, no actions, no hints, the server's
    // own time to show it.
    call << title << 0U << QString() << title << body << QStringList() << QVariantMap() << -1;
    return call;
}

} // namespace

bool send_desktop_notice(const QString& title, const QString& body, const std::function<void(const QString&)>& failed)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!has_notification_service(bus)) {
        return false;
    }
    // The answer is awaited in the event loop: a server that hangs must not hold the window.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(notify_call(title, body)), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, failed] {
        const QDBusPendingReply<quint32> reply = *watcher;
        if (reply.isError()) {
            failed(reply.error().message());
        }
        watcher->deleteLater();
    });
    return true;
}

} // namespace brenx
