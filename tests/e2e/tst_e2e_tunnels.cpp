// Runs as an ordinary user inside the client's network namespace set up by run_e2e.sh, with HOME holding
// tunA.conf (a full tunnel), tunB.conf, othertun.conf (named like a tunnel the administrator started)
// and configurations that ask wg-quick to run a command, and drives the program's own window over the
// Linux client: pkexec, the helper's polkit action, the helper and wg-quick.

#include "brenx/conf_manager.h"
#include "brenx/downloader.h"
#include "brenx/core/settings.h"
#include "brenx/core/tunnels.h"
#include "brenx/main_window.h"
#include "brenx/message_box.h"
#include "brenx/platform/tunnel_client.h"
#include "brenx/platform/tunnel_helper_linux.h"
#include "brenx/toggle_button.h"
#include "support/downloader_fields.h"
#include "support/rows.h"
#include "support/test_certificates.h"
#include "support/test_http_server.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <cstdint>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace brenx;

namespace {

QString environment(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

bool interface_exists(const QString& name)
{
    return QFileInfo::exists("/sys/class/net/" + name);
}

// The size of a ping's payload, which its reply carries back.
constexpr int PING_BYTES = 1000;

// Pings the peer at an address that only the tunnels under test route (the administrator's tunnel routes
// another one). The first packets wait for the handshake, so a few tries are allowed.
bool peer_answers_ping()
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        QProcess ping;
        ping.start("ping", {"-c", "1", "-W", "2", "-s", QString::number(PING_BYTES), environment("E2E_PEER")});
        if (ping.waitForFinished(10000) && ping.exitStatus() == QProcess::NormalExit && ping.exitCode() == 0) {
            return true;
        }
    }
    return false;
}

// The bytes a tunnel has received, from the first sample of its client's watch (`wg show NAME transfer`
// through the helper); nothing when no sample comes.
std::optional<std::uint64_t> received_bytes(TunnelClient& client, const QString& tunnel_name)
{
    const std::unique_ptr<StatusWatch> watch = client.watch_status(tunnel_name);
    std::optional<std::uint64_t> received;
    QObject::connect(watch.get(), &StatusWatch::sampled,
                     [&received](const tunnel::TunnelStatus& status) { received = status.received; });
    return QTest::qWaitFor([&received] { return received.has_value(); }, 10000) ? received : std::nullopt;
}

// The peer answered a ping through this tunnel: more bytes came in through it than one reply holds, which
// handshakes and keepalives alone cannot reach.
bool tunnel_carries_ping(TunnelClient& client, const QString& tunnel_name)
{
    const std::optional<std::uint64_t> before = received_bytes(client, tunnel_name);
    if (!before || !peer_answers_ping()) {
        return false;
    }
    const std::optional<std::uint64_t> after = received_bytes(client, tunnel_name);
    return after && *after >= *before + PING_BYTES;
}

// The list makes rows only for what is in view, and scrolls to a row as a user would: in a window that shows.
ToggleButton* switch_for(MainWindow& window, const QString& file_name)
{
    window.show();
    return test_support::switch_for(*window.conf_manager, file_name);
}

// The row's status line; empty while it has none.
QString status_text(const MainWindow& window, const QString& file_name)
{
    const auto* status = window.conf_manager->row(file_name)->findChild<QLabel*>("config_status");
    return status == nullptr ? QString() : status->text();
}

QString boxes()
{
    QStringList texts;
    for (const auto& box : MessageBox::asked()) {
        texts.append(box.title + ": " + box.text);
    }
    return texts.join(" | ");
}

QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

class TestE2eTunnels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The harness must have dropped root: everything below holds only for a window that runs as the user.
    void initTestCase() { QVERIFY2(::geteuid() != 0, "the window must run as an ordinary user"); }

    void init()
    {
        MessageBox::enable_test_answers(true);
        client = make_tunnel_client();
    }

    // Whatever a test left running of this user's is stopped the way the window stops it.
    void cleanup()
    {
        for (const char* name : {"tunA", "tunB", "silent"}) {
            client->uninstall(name);
        }
        QFile::remove(QDir::homePath() + "/.brenx/" + SETTINGS_FILE_NAME);
    }

    void startupSweepStopsOwnLeftoverAndKeepsOthers()
    {
        const CommandResult leftover =
            TunnelHelper::installed().call({"up", "tunA"}, file_bytes(QDir::homePath() + "/.brenx/tunA.conf"));
        QVERIFY2(leftover.ok, qPrintable(leftover.description));
        QVERIFY(interface_exists("tunA"));
        QVERIFY(interface_exists("othertun"));

        MainWindow window(*client);
        QVERIFY(!interface_exists("tunA"));
        QVERIFY(interface_exists("othertun"));
    }

    void othersTunnelCannotBeStoppedThroughTheHelper()
    {
        QVERIFY(!client->uninstall("othertun").ok);
        QVERIFY(interface_exists("othertun"));
    }

    // roottun was started through the helper by root: its record names another user, so this user can
    // neither stop it nor watch it.
    void anotherUsersHelperTunnelCannotBeStoppedOrWatched()
    {
        const CommandResult down = TunnelHelper::installed().call({"down", "roottun"});
        QVERIFY(!down.ok);
        QVERIFY2(down.description.contains("no tunnel roottun was started by this program for this user"),
                 qPrintable(down.description));
        QVERIFY(interface_exists("roottun"));

        const std::unique_ptr<StatusWatch> watch = client->watch_status("roottun");
        QSignalSpy samples(watch.get(), &StatusWatch::sampled);
        QSignalSpy ended(watch.get(), &StatusWatch::ended);
        QVERIFY(ended.wait(10000));
        QCOMPARE(samples.count(), 0);
    }

    // The helper reads at most 64 KiB of a configuration: a valid one padded to that size starts, one byte
    // more is refused for its size.
    void configurationsOverTheSizeLimitAreRefused()
    {
        const QByteArray configuration = file_bytes(QDir::homePath() + "/.brenx/tunB.conf");
        QByteArray padded = configuration;
        while (padded.size() + 64 <= 65536) {
            padded += "#" + QByteArray(62, 'x') + "\n";
        }
        padded += QByteArray(65536 - padded.size(), '\n');

        const CommandResult over = TunnelHelper::installed().call({"up", "tunB"}, padded + "\n");
        QVERIFY(!over.ok);
        QVERIFY2(over.description.contains("larger than 65536 bytes"), qPrintable(over.description));
        QVERIFY(!interface_exists("tunB"));

        const CommandResult at_limit = TunnelHelper::installed().call({"up", "tunB"}, padded);
        QVERIFY2(at_limit.ok, qPrintable(at_limit.description));
        QVERIFY(interface_exists("tunB"));
    }

    void turningAOnReachesThePeer()
    {
        MainWindow window(*client);
        switch_for(window, "tunA.conf")->click();
        QVERIFY2(MessageBox::asked().isEmpty(), qPrintable(boxes()));
        QVERIFY(interface_exists("tunA"));
        QVERIFY(tunnel_carries_ping(*client, "tunA"));
    }

    // tunA was left running and is remembered: the sweep stops it, then its switch turns it on again.
    void lastTunnelIsReconnectedAtStart()
    {
        const CommandResult leftover =
            TunnelHelper::installed().call({"up", "tunA"}, file_bytes(QDir::homePath() + "/.brenx/tunA.conf"));
        QVERIFY2(leftover.ok, qPrintable(leftover.description));
        QVERIFY(save_settings(Settings{true, true, "tunA.conf", {}}).ok);

        MainWindow window(*client);
        QVERIFY(!interface_exists("tunA"));
        QTRY_VERIFY_WITH_TIMEOUT(window.tunnels().is_on("tunA.conf"), 10000);
        QVERIFY2(MessageBox::asked().isEmpty(), qPrintable(boxes()));
        QVERIFY(interface_exists("tunA"));
        QVERIFY(tunnel_carries_ping(*client, "tunA"));
    }

    void turningBOnStopsAFirst()
    {
        MainWindow window(*client);
        switch_for(window, "tunA.conf")->click();
        switch_for(window, "tunB.conf")->click();
        QVERIFY2(MessageBox::asked().isEmpty(), qPrintable(boxes()));
        QVERIFY(!switch_for(window, "tunA.conf")->isChecked());
        QVERIFY(switch_for(window, "tunB.conf")->isChecked());
        QVERIFY(!interface_exists("tunA"));
        QVERIFY(interface_exists("tunB"));
        QVERIFY(tunnel_carries_ping(*client, "tunB"));
    }

    void statusShowsTheHandshake()
    {
        MainWindow window(*client);
        window.show();
        switch_for(window, "tunA.conf")->click();
        QVERIFY2(MessageBox::asked().isEmpty(), qPrintable(boxes()));
        QTRY_VERIFY_WITH_TIMEOUT(status_text(window, "tunA.conf").startsWith("handshake "), 10000);
        QVERIFY(!window.tunnels().running_status().server_silent());
    }

    // Stopped behind the window's back (through the helper directly, as from a terminal): the helper's
    // watch ends with the interface, and the window turns the switch off without a command and tells it.
    void tunnelStoppedElsewhereIsToldAndSwitchedOff()
    {
        MainWindow window(*client);
        window.show();
        QStringList notices;
        window.tunnels().notifier().desktop = [&notices](const QString&, const QString& body) {
            notices.append(body);
            return true;
        };
        switch_for(window, "tunA.conf")->click();
        QVERIFY2(MessageBox::asked().isEmpty(), qPrintable(boxes()));
        QTRY_VERIFY_WITH_TIMEOUT(status_text(window, "tunA.conf").startsWith("handshake "), 10000);
        QVERIFY(make_tunnel_client()->uninstall("tunA").ok);
        QTRY_COMPARE_WITH_TIMEOUT(notices, QStringList{"tunA stopped: its network interface has gone"}, 10000);
        QVERIFY(!switch_for(window, "tunA.conf")->isChecked());
        QCOMPARE(status_text(window, "tunA.conf"), QString("stopped: its network interface has gone"));
        QVERIFY2(MessageBox::asked().isEmpty(), qPrintable(boxes()));
    }

    void silentServerShowsTheWarning()
    {
        MainWindow window(*client);
        window.show();
        switch_for(window, "silent.conf")->click();
        QVERIFY2(MessageBox::asked().isEmpty(), qPrintable(boxes()));
        // Traffic into the tunnel, which nobody answers (the peer's own address is routed through the
        // administrator's tunnel, so another address of the tunnel's range is used).
        QProcess ping;
        ping.start("ping", {"-c", "40", "-i", "1", "198.19.0.50"});
        QTRY_COMPARE_WITH_TIMEOUT(status_text(window, "silent.conf"), QString("the server does not answer"), 40000);
        ping.kill();
        ping.waitForFinished();
        switch_for(window, "silent.conf")->click();
    }

    void commandsInAConfigurationNeverRun_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("setting");
        QTest::newRow("PostUp") << "hooked.conf" << "PostUp is not allowed";
        QTest::newRow("lone CR") << "cr.conf" << "PostUp is not allowed";
        QTest::newRow("non-breaking space") << "nbsp.conf" << "a setting this program does not allow";
        QTest::newRow("NUL in the name") << "nulbyte.conf" << "a setting this program does not allow";
    }

    void commandsInAConfigurationNeverRun()
    {
        QFETCH(QString, file);
        QFETCH(QString, setting);
        MainWindow window(*client);
        switch_for(window, file)->click();
        QVERIFY2(MessageBox::asked().size() == 1, qPrintable(boxes()));
        QVERIFY2(MessageBox::asked().first().text.startsWith("Nelze spustit VPN: line "), qPrintable(boxes()));
        QVERIFY2(MessageBox::asked().first().text.contains(setting), qPrintable(boxes()));
        QVERIFY(!switch_for(window, file)->isChecked());
        QVERIFY(!interface_exists(QFileInfo(file).completeBaseName()));
        QVERIFY(!QFileInfo::exists(environment("E2E_MARKER")));
    }

    void closingWithYesStopsTheTunnel()
    {
        MainWindow window(*client);
        window.show();
        switch_for(window, "tunA.conf")->click();
        QVERIFY(interface_exists("tunA"));
        MessageBox::set_next_answer(MessageBox::Answer::Yes);
        QVERIFY(window.close());
        QVERIFY2(MessageBox::asked().size() == 1, qPrintable(boxes()));
        QVERIFY(!interface_exists("tunA"));
    }

    // The data folder is a link to a folder of root's: the window, running as the user, neither deletes
    // nor writes anything there.
    void linkedDataFolderGetsNothingChanged()
    {
        test_support::TestCertificates certificates;
        QVERIFY(certificates.make());
        test_support::TestHttpServer server;
        QVERIFY(server.start());
        server.use_tls(certificates.server_certificate, certificates.server_key);
        server.routes["/okbrenx"] = test_support::Route{200, file_bytes(QDir::homePath() + "/.brenx/tunB.conf"), {}, false, 0};
        QSslConfiguration::setDefaultConfiguration(certificates.trusting(QSslConfiguration::defaultConfiguration()));

        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", qgetenv("E2E_LINKED_HOME"));
        QString download_status;
        {
            MainWindow window(*client);
            MessageBox::set_next_answer(MessageBox::Answer::Yes);
            window.conf_manager->delete_config("kept.conf");
            Downloader& downloader = window.conf_manager->downloader();
            test_support::name_input(downloader)->setText("added");
            test_support::url_input(downloader)->setText(server.base() + "/ok");
            test_support::download_button(downloader)->click();
            download_status = test_support::status_label(downloader)->text();
        }
        qputenv("HOME", home);

        QVERIFY2(MessageBox::asked().size() == 2, qPrintable(boxes()));
        QVERIFY2(MessageBox::asked().at(1).text.startsWith("Failed to delete file: "), qPrintable(boxes()));
        QVERIFY2(download_status.startsWith(QString::fromUtf8("Chyba při ukládání souboru: ")), qPrintable(download_status));
        QCOMPARE(server.requests, 1);
        QCOMPARE(QFileInfo(environment("E2E_FOREIGN_FILE")).dir().entryList(QDir::Files | QDir::Hidden),
                 QStringList{"kept.conf"});
    }

    // A user runs one tunnel at a time: this user's tunnel that the window does not show as on (started
    // by another window) is named, and stopping it is offered.
    void ownOtherTunnelIsOfferedForStopping()
    {
        MainWindow window(*client);
        const CommandResult other =
            TunnelHelper::installed().call({"up", "tunB"}, file_bytes(QDir::homePath() + "/.brenx/tunB.conf"));
        QVERIFY2(other.ok, qPrintable(other.description));
        MessageBox::set_next_answer(MessageBox::Answer::Yes);
        switch_for(window, "tunA.conf")->click();
        QVERIFY2(MessageBox::asked().size() == 1, qPrintable(boxes()));
        QCOMPARE(MessageBox::asked().first().kind, MessageBox::Kind::Question);
        QVERIFY2(MessageBox::asked().first().text.contains("tunB"), qPrintable(boxes()));
        QVERIFY(!interface_exists("tunB"));
        QVERIFY(interface_exists("tunA"));
        QVERIFY(switch_for(window, "tunA.conf")->isChecked());
    }

private:
    std::unique_ptr<TunnelClient> client;
};

QTEST_MAIN(TestE2eTunnels)
#include "tst_e2e_tunnels.moc"
