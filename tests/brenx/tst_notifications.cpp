// Notices outside the window, with the recording client and a clock of the test's own: what a running
// tunnel's samples and end make of them, the limit of one per tunnel and kind a minute, and the setting.

#include "brenx/conf_manager.h"
#include "brenx/core/notice_limit.h"
#include "brenx/core/settings.h"
#include "support/panel_test.h"
#include "support/rows.h"

#include <QLabel>
#include <QTest>

#include <memory>

using namespace brenx;
using test_support::FakeTunnelClient;

namespace {

// The clock counts milliseconds, handshake times count seconds. The value is a whole number of
// seconds, so the division below loses nothing.
constexpr qint64 START_MS = 1765790000000;
constexpr qint64 START_S = START_MS / 1000;

// A tunnel that vanishes while the program stops it, as an interface does during the helper's `down`:
// its watch ends in the middle of the stop.
class VanishingClient final : public FakeTunnelClient {
public:
    // The end is raised before the base class does the stop, so the program hears of it while its
    // own call is still running.
    CommandResult uninstall(const QString& tunnel_name) override
    {
        vanish(tunnel_name);
        return FakeTunnelClient::uninstall(tunnel_name);
    }
    // The same order for the stop that is sent at session end without waiting.
    brenx::CommandResult send_uninstall(const QString& tunnel_name) override
    {
        vanish(tunnel_name);
        return FakeTunnelClient::send_uninstall(tunnel_name);
    }
    // The same again for a stop made with raised rights, so whichever way the program takes, the
    // watch ends during it.
    CommandResult elevated_uninstall(const QString& tunnel_name) override
    {
        vanish(tunnel_name);
        return FakeTunnelClient::elevated_uninstall(tunnel_name);
    }

private:
    void vanish(const QString& tunnel_name)
    {
        // The reason is stored before the end is raised, because the program asks the client
        // whether the tunnel still runs as soon as the watch ends.
        not_running.insert(tunnel_name, "its network interface has gone");
        if (watch) {
            watch->emit_end();
        }
    }
};

} // namespace

// Lets NoticeKind be a column of test data; it has to stand at global scope and before the first
// addColumn<NoticeKind>().
Q_DECLARE_METATYPE(brenx::NoticeKind)

class TestNotifications : public test_support::PanelTest {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        set_up();
        write_valid_configs({"A.conf", "B.conf"});
        // One test object serves all tests, so the clock and the counters moved by an earlier test
        // are put back here. The handshake starts three seconds before the clock.
        now_ms = START_MS;
        counters = {START_S - 3, 92, 148};
        make_tunnels_noticed();
    }

    void cleanup() { tear_down(); }

    void silenceAndItsEndAreTold()
    {
        tunnels->start_tunnel("A.conf");
        fall_silent();
        QCOMPARE(notices, QStringList{"BRENX|A: the server does not answer"});
        answer();
        QCOMPARE(notices, (QStringList{"BRENX|A: the server does not answer", "BRENX|A: the server answers again"}));
        answer();
        QCOMPARE(notices.size(), 2); // told once per edge, not per sample
    }

    void tunnelGoneTurnsItsSwitchOffWithoutACommand_data()
    {
        QTest::addColumn<bool>("service_left");
        QTest::addColumn<QStringList>("commands_after_end");
        // Linux: the interface went with the tunnel. Windows: the stopped service stays installed until removed.
        QTest::newRow("nothing left") << false << QStringList{"running? A", "query A"};
        // "running? A" settles that the tunnel is down and "query A" looks for a service left
        // behind; only when one is found does "uninstall A" follow.
        QTest::newRow("stopped service left") << true << QStringList{"running? A", "query A", "uninstall A"};
    }

    void tunnelGoneTurnsItsSwitchOffWithoutACommand()
    {
        QFETCH(bool, service_left);
        QFETCH(QStringList, commands_after_end);
        tunnels->start_tunnel("A.conf");
        client->watch->emit_sample(counters);
        // Forgets the commands of the start, so the comparison holds only what the end of the
        // watch caused.
        client->commands.clear();
        if (service_left) {
            client->services.insert("A");
        }
        client->not_running.insert("A", "its service stopped");
        // The whole reaction runs inside this call, so the checks need no waiting.
        client->watch->emit_end();

        QCOMPARE(client->commands, commands_after_end);
        QVERIFY(!tunnels->is_on("A.conf"));
        // The running status lets go of the config too, not only the switch.
        QVERIFY(tunnels->running_status().config_name().isEmpty());
        QCOMPARE(tunnels->stopped_line("A.conf"), QString("stopped: its service stopped"));
        QCOMPARE(notices, QStringList{"BRENX|A stopped: its service stopped"});
        QVERIFY(MessageBox::asked().isEmpty());
        QCOMPARE(lines, QStringList{"A stopped: its service stopped"}); // the log keeps it too
    }

    void stoppedLineStaysUntilASwitchChanges()
    {
        tunnels->start_tunnel("A.conf");
        client->not_running.insert("A", "its network interface has gone");
        client->watch->emit_end();
        QCOMPARE(tunnels->stopped_line("A.conf"), QString("stopped: its network interface has gone"));
        // A tunnel that did not stop by itself has an empty line.
        QCOMPARE(tunnels->stopped_line("B.conf"), QString());
        // Starting another tunnel is enough to clear the line of A; A itself need not be touched.
        tunnels->start_tunnel("B.conf");
        QCOMPARE(tunnels->stopped_line("A.conf"), QString());
    }

    void failingRemovalIsADiagnosticWithoutABox()
    {
        tunnels->start_tunnel("A.conf");
        client->services.insert("A");
        // The tunnel is down in any case, so its notice still goes out. The failed removal only
        // adds a second diagnostic, since the user asked for nothing that a box could answer.
        client->failing.insert("uninstall A");
        client->not_running.insert("A", "its service stopped");
        client->watch->emit_end();
        QVERIFY(MessageBox::asked().isEmpty());
        QCOMPARE(lines, (QStringList{"A stopped: its service stopped",
                                     "Removing the stopped tunnel A failed: fake failure of uninstall A"}));
        QCOMPARE(notices.size(), 1);
    }

    void watchEndedWhileTheTunnelRunsIsNoNotice()
    {
        tunnels->start_tunnel("A.conf");
        client->watch->emit_sample({0, 0, 0});
        // Nothing was put into `not_running`, so the client still reports A as running. A watch
        // that ends is therefore no proof that the tunnel ended: the switch stays on and only the
        // status becomes unknown.
        client->watch->emit_end();
        QCOMPARE(tunnels->running_status().text(), QString("status unknown"));
        QVERIFY(tunnels->is_on("A.conf"));
        QVERIFY(notices.isEmpty());
    }

    void ownStopIsNoNotice_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("switch") << "switch";
        QTest::newRow("exit sweep") << "exit";
        QTest::newRow("session end") << "session";
    }

    void ownStopIsNoNotice()
    {
        QFETCH(QString, how);
        // The tunnels use the client, so they are destroyed before it is replaced.
        tunnels.reset();
        client = std::make_unique<VanishingClient>();
        // Has to be set on the new client; what init() prepared went with the old one.
        client->services.insert("A");
        client->elevated_removes_service = true;
        // The new tunnels have neither the test's clock nor its recorder of notices until this
        // call gives them both.
        make_tunnels_noticed();
        tunnels->start_tunnel("A.conf");
        client->watch->emit_sample(counters);
        // The three ways of stopping reach different calls of the client, and the watch ends
        // during each of them.
        if (how == "switch") {
            tunnels->turn_off("A.conf");
        } else if (how == "exit") {
            tunnels->stop_all();
        } else {
            tunnels->end_session();
        }
        QVERIFY(!tunnels->is_on("A.conf"));
        QVERIFY(notices.isEmpty());
        // The client did give a reason for the end, yet none is kept, because the program itself
        // was stopping the tunnel.
        QCOMPARE(tunnels->stopped_line("A.conf"), QString());
    }

    void limitAdmitsOnePerTunnelAndKindAMinute_data()
    {
        QTest::addColumn<qint64>("later_ms");
        QTest::addColumn<QString>("tunnel");
        QTest::addColumn<NoticeKind>("kind");
        QTest::addColumn<bool>("admitted");
        // One millisecond short of the minute is refused and exactly 60000 is admitted, so these
        // two rows pin the boundary.
        QTest::newRow("same, within the minute") << qint64(59999) << "A" << NoticeKind::server_silent << false;
        QTest::newRow("same, a minute on") << qint64(60000) << "A" << NoticeKind::server_silent << true;
        QTest::newRow("other kind") << qint64(1000) << "A" << NoticeKind::tunnel_stopped << true;
        QTest::newRow("other tunnel") << qint64(1000) << "B" << NoticeKind::server_silent << true;
        // The time since the last notice is -5000 ms here. A clock set back must not hold notices
        // up until it has caught up again.
        QTest::newRow("clock set back") << qint64(-5000) << "A" << NoticeKind::server_silent << true;
    }

    void limitAdmitsOnePerTunnelAndKindAMinute()
    {
        QFETCH(qint64, later_ms);
        QFETCH(QString, tunnel);
        QFETCH(NoticeKind, kind);
        QFETCH(bool, admitted);
        // The limit reads the time through this function on each call, so changing `now_ms` is all
        // it takes to let time pass.
        NoticeLimit limit([this] { return now_ms; });
        // The first notice is admitted and starts the minute that the second call is measured
        // against.
        QVERIFY(limit.admit("A", NoticeKind::server_silent));
        now_ms += later_ms;
        QCOMPARE(limit.admit(tunnel, kind), admitted);
    }

    void twoSilencesAreTwoNoticesOnlyAMinuteApart_data()
    {
        QTest::addColumn<qint64>("pause_ms");
        QTest::addColumn<int>("silent_notices");
        // From the last sample of the first silence to that of the second, 2000 + 20000 + 2000 +
        // SILENCE_LIMIT_MS + 1000 ms pass. A limit of 35000 or more would bring this to a minute,
        // and the row would no longer test what it says.
        QTest::newRow("within a minute") << qint64(20000) << 1;
        QTest::newRow("after a minute") << qint64(60000) << 2;
    }

    void twoSilencesAreTwoNoticesOnlyAMinuteApart()
    {
        QFETCH(qint64, pause_ms);
        QFETCH(int, silent_notices);
        tunnels->start_tunnel("A.conf");
        fall_silent();
        answer();
        now_ms += pause_ms;
        fall_silent();
        // Counts this text alone, because the answer in between makes a notice of its own.
        QCOMPARE(notices.count("BRENX|A: the server does not answer"), silent_notices);
    }

    // The setting is read when a notice is due: turning it back on lets the next one through.
    void settingOffSendsNone()
    {
        Settings off;
        off.notifications = false;
        // The tunnels already exist when the setting is saved, so they have to read it later than
        // at their making.
        QVERIFY(save_settings(off).ok);
        tunnels->start_tunnel("A.conf");
        fall_silent();
        client->not_running.insert("A", "its network interface has gone");
        client->watch->emit_end();
        tunnels->notifier().notify("A", NoticeKind::no_authentication_agent);
        QVERIFY(notices.isEmpty());
        QVERIFY(save_settings(Settings{}).ok);
        // The same tunnel and kind as just before, with the clock not moved. It gets through only
        // because a notice held back by the setting does not use up the minute.
        tunnels->notifier().notify("A", NoticeKind::no_authentication_agent);
        QCOMPARE(notices, QStringList{"BRENX|No polkit authentication agent runs yet, so A could not be reconnected"});
    }

    // A notice goes to the desktop's service, else to the tray icon, else to the diagnostics.
    void eachNoticeGoesToTheFirstPlaceThatShowsIt_data()
    {
        QTest::addColumn<bool>("desktop_shows");
        QTest::addColumn<QString>("tray");
        QTest::addColumn<QString>("shown_by");
        QTest::newRow("desktop") << true << "shows" << "desktop";
        QTest::newRow("tray") << false << "shows" << "tray";
        QTest::newRow("a tray that cannot show it") << false << "refuses" << "diagnostic";
        QTest::newRow("no tray") << false << "none" << "diagnostic";
    }

    void eachNoticeGoesToTheFirstPlaceThatShowsIt()
    {
        QFETCH(bool, desktop_shows);
        QFETCH(QString, tray);
        QFETCH(QString, shown_by);
        QStringList shown;
        Notifier& notifier = tunnels->notifier();
        // Replaces the recorder set in init(). The returned value says whether the notice was
        // shown; false sends it on to the next place.
        notifier.desktop = [&](const QString& title, const QString& body) {
            if (desktop_shows) {
                shown.append("desktop: " + title + "|" + body);
            }
            return desktop_shows;
        };
        // "none" sets no tray function at all, which is a different case from "refuses", where one
        // is called and returns false.
        if (tray != "none") {
            notifier.tray = [&](const QString& title, const QString& body) {
                if (tray == "shows") {
                    shown.append("tray: " + title + "|" + body);
                }
                return tray == "shows";
            };
        }
        lines.clear();
        notifier.notify("B", NoticeKind::server_answers);
        // All three places end up in one list, so comparing it with a single entry proves both the
        // right place and that no other showed the notice as well.
        for (const QString& line : std::as_const(lines)) {
            shown.append("diagnostic: " + line);
        }
        // The diagnostic carries the body without the title "BRENX", after a text that says why it
        // is there.
        const QString expected = shown_by == "diagnostic"
                                     ? "diagnostic: Notice not shown (no notification service and no tray): "
                                       "B: the server answers again"
                                     : shown_by + ": BRENX|B: the server answers again";
        QCOMPARE(shown, QStringList{expected});
    }

private:
    void make_tunnels_noticed()
    {
        notices.clear();
        // Makes a new tunnels object, so the clock and the recorder below can only be set after
        // it.
        make_tunnels();
        tunnels->running_status().clock = [this] { return now_ms; };
        tunnels->notifier().desktop = [this](const QString& title, const QString& body) {
            notices.append(title + "|" + body);
            // Every notice counts as shown, so none falls through to the tray or the diagnostics
            // and tests can compare `lines` exactly.
            return true;
        };
    }

    // Data goes out and nothing comes back for longer than the limit.
    void fall_silent()
    {
        // Samples come at 0, 2000 and SILENCE_LIMIT_MS + 3000 ms after the call. Each adds 1000 to
        // `sent` and leaves `received` alone, which makes it silence and not an idle tunnel.
        for (const qint64 step : {qint64(0), qint64(2000), TunnelHealth::SILENCE_LIMIT_MS + 1000}) {
            now_ms += step;
            counters.sent += 1000;
            client->watch->emit_sample(counters);
        }
        // A failure here leaves only this helper; the calling test is marked as failed but runs
        // on.
        QVERIFY(tunnels->running_status().server_silent());
    }

    // A handshake and data from the server.
    void answer()
    {
        now_ms += 2000;
        // The new handshake is given the time of the sample itself, cut to whole seconds.
        counters.latest_handshake = now_ms / 1000;
        counters.received += 92;
        client->watch->emit_sample(counters);
        QVERIFY(!tunnels->running_status().server_silent());
    }

    // Running totals, not differences: the helpers add to them and hand over the whole, as a
    // tunnel's own counters would grow.
    tunnel::TunnelStatus counters{START_S - 3, 92, 148};
    QStringList notices; // "title|body", as the desktop got them
    // The only time these tests know; it moves when a test or helper adds to it, so no test has to
    // wait.
    qint64 now_ms = START_MS;
};

QTEST_MAIN(TestNotifications)
#include "tst_notifications.moc"
