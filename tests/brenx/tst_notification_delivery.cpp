// Delivery of notices on Linux, through a session bus of the test's own: a real dbus-daemon, on which a
// notification server of the test's own owns org.freedesktop.Notifications, or nobody does.

#include "brenx/core/notifier.h"
#include "support/panel_test.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString SERVICE = "org.freedesktop.Notifications";

} // namespace

// The Desktop Notifications interface's one method the program calls; it keeps what it was sent.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QStringList received; // "app name|summary|body"

public Q_SLOTS:
    uint Notify(const QString& app_name, uint /*replaces_id*/, const QString& /*app_icon*/, const QString& summary,
                const QString& body, const QStringList& /*actions*/, const QVariantMap& /*hints*/,
                int /*expire_timeout*/)
    {
        received.append(app_name + "|" + summary + "|" + body);
        return static_cast<uint>(received.size());
    }
};

class TestNotificationDelivery : public test_support::PanelTest {
    Q_OBJECT

private Q_SLOTS:
    // The program's connection to the session bus is made once, at its first notice: the bus is set up first.
    void initTestCase()
    {
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        QVERIFY2(!daemon.isEmpty(), "dbus-daemon is missing (scripts/install-deps.sh test installs it)");
        QVERIFY(folder.isValid());
        bus.start(daemon, {"--session", "--nofork", "--print-address", "--address=unix:dir=" + folder.path()});
        QVERIFY(bus.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(bus.canReadLine(), 10000);
        address = QString::fromUtf8(bus.readLine()).trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());

        QDBusConnection server = server_connection();
        QVERIFY2(server.isConnected(), qPrintable(server.lastError().message()));
        QVERIFY(server.registerObject("/org/freedesktop/Notifications", &notification_server,
                                      QDBusConnection::ExportAllSlots));
    }

    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus("fake notification server");
        bus.kill();
        bus.waitForFinished(10000);
    }

    void init()
    {
        set_up();
        notification_server.received.clear();
        notifier = std::make_unique<brenx::Notifier>([] { return qint64(0); });
    }

    void cleanup()
    {
        server_connection().unregisterService(SERVICE);
        notifier.reset();
        tear_down();
    }

    void noticeReachesTheNotificationServer()
    {
        QVERIFY(server_connection().registerService(SERVICE));
        notifier->notify("A", brenx::NoticeKind::server_silent);
        QTRY_COMPARE(notification_server.received, QStringList{"BRENX|BRENX|A: the server does not answer"});
        QVERIFY(lines.isEmpty());
    }

    // On a bus where nobody owns the service, the desktop has none, and the notifier looks further
    // (tst_notifications has where).
    void withoutTheServerTheDesktopHasNone()
    {
        QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered("org.freedesktop.DBus")); // the bus answers
        QVERIFY(!notifier->desktop("BRENX", "A stopped: its network interface has gone"));
        QVERIFY(notification_server.received.isEmpty());
    }

private:
    QDBusConnection server_connection() const
    {
        return QDBusConnection::connectToBus(address, "fake notification server");
    }

    QTemporaryDir folder;
    QProcess bus;
    QString address;
    FakeNotificationServer notification_server;
    std::unique_ptr<brenx::Notifier> notifier;
};

QTEST_MAIN(TestNotificationDelivery)
#include "tst_notification_delivery.moc"
