// The policy of switching tunnels, on the controller alone: the recording fake client, the test's own
// answers to its questions, and no widget. "$DIR/" in a command stands for the data folder.

#include "brenx/core/data_folder.h"
#include "brenx/core/diagnostics.h"
#include "brenx/core/settings.h"
#include "brenx/core/tunnels.h"
#include "support/fake_tunnel_client.h"
#include "support/home_dir.h"
#include "support/recording_prompts.h"

#include <QPointer>
#include <QTest>

#include <memory>

using namespace brenx;
using test_support::FakeTunnelClient;
using test_support::RecordingPrompts;

class TestTunnels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        home = std::make_unique<test_support::HomeDir>();
        for (const char* name : {"A.conf", "B.conf"}) {
            home->write(name, test_support::VALID_CONFIG);
        }
        home->write("bad.conf", "[Peer]\nPublicKey = p\n");
        home->write("nopeer.conf", "[Interface]\nPrivateKey = k\n\n#! [Peer]\n#! PublicKey = p\n");
        home->write("foo.conf", "[Foo]\nA = 1\n");
        home->write("bad name.conf", test_support::VALID_CONFIG);
        client = std::make_unique<FakeTunnelClient>();
        prompts = std::make_unique<RecordingPrompts>();
        tunnels = std::make_unique<Tunnels>(*client, *prompts);
        lines.clear();
        set_diagnostic_sink([this](const QString& line) { lines.append(line); });
    }

    void cleanup()
    {
        set_diagnostic_sink({});
        tunnels.reset();
        home.reset();
    }

    // One tunnel at a time: what a start sends, and which tunnel is on after it.
    void oneAtATime_data()
    {
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("on");
        QTest::newRow("nothing runs") << "" << "A.conf" << QStringList{"install $DIR/A.conf"} << "A.conf";
        QTest::newRow("A runs, B is turned on: A stops first")
            << "A.conf" << "B.conf" << QStringList{"uninstall A", "install $DIR/B.conf"} << "B.conf";
        QTest::newRow("A runs, A is turned on again: nothing") << "A.conf" << "A.conf" << QStringList{} << "A.conf";
        QTest::newRow("A runs, an invalid file is refused before A stops")
            << "A.conf" << "bad.conf" << QStringList{} << "A.conf";
        QTest::newRow("A runs, a file without an enabled peer") << "A.conf" << "nopeer.conf" << QStringList{} << "A.conf";
        QTest::newRow("A runs, a name no tunnel can have") << "A.conf" << "bad name.conf" << QStringList{} << "A.conf";
    }

    void oneAtATime()
    {
        QFETCH(QString, running);
        QFETCH(QString, start);
        QFETCH(QStringList, commands);
        QFETCH(QString, on);
        if (!running.isEmpty()) {
            tunnels->start_tunnel(running);
            client->commands.clear();
        }
        tunnels->start_tunnel(start);
        QCOMPARE(client->commands, dir(commands));
        QCOMPARE(tunnels->switched_on(), on);
        QCOMPARE(tunnels->is_on(start), start == on);
        QCOMPARE(prompts->asked.size(), start == on ? 0 : 1);
    }

    // The file is read once and what was checked is what the client is given.
    void theClientGetsTheBytesTheChecksRead()
    {
        tunnels->start_tunnel("A.conf");
        QCOMPARE(client->installed_bytes, QByteArray(test_support::VALID_CONFIG));
    }

    // Notepad's "Unicode": UTF-16 with a byte order mark. The Windows client reads it, so the program does
    // too, checking and passing on the text the client reads; the file stays as it is. wg-quick does not.
    void utf16FileIsReadAsItsClientReadsIt()
    {
        QByteArray utf16("\xFF\xFE", 2);
        for (const QChar c : QString::fromUtf8(test_support::VALID_CONFIG)) {
            utf16.append(static_cast<char>(c.unicode() & 0xFF)).append(static_cast<char>(c.unicode() >> 8));
        }
        home->write("U.conf", utf16);
        tunnels->start_tunnel("U.conf");
#ifdef Q_OS_WIN
        QCOMPARE(client->installed_bytes, QByteArray(test_support::VALID_CONFIG));
        QVERIFY(tunnels->is_on("U.conf"));
        QVERIFY(texts().isEmpty());
#else
        QVERIFY(client->installed_bytes.isEmpty());
        QCOMPARE(texts(), QStringList{QString::fromUtf8("Konfigurační soubor není validní.")});
#endif
        QFile file(home->config("U.conf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), utf16);
    }

    void invalidConfigurationSaysSo_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("diagnostics");
        QTest::newRow("no interface") << "bad.conf" << QStringList{};
        QTest::newRow("unsupported section")
            << "foo.conf"
            << QStringList{QString::fromUtf8("Chyba při validaci konfiguračního souboru: Unsupported section [foo] in line 0")};
    }

    void invalidConfigurationSaysSo()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, diagnostics);
        tunnels->start_tunnel(file);
        QCOMPARE(prompts->asked.size(), 1);
        QCOMPARE(prompts->asked.first().title, QString("Chyba"));
        QCOMPARE(prompts->asked.first().text, QString::fromUtf8("Konfigurační soubor není validní."));
        QCOMPARE(lines, diagnostics);
    }

    // Linux runs one tunnel per user: a leftover the window does not show (its file gone) is offered for
    // stopping; Yes stops it and starts this one, No leaves it running and this one off.
    void ownRunningTunnelIsOfferedForStopping_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("Yes") << true << QStringList{"install $DIR/A.conf", "uninstall gone", "install $DIR/A.conf"};
        QTest::newRow("No") << false << QStringList{"install $DIR/A.conf", "query A"};
    }

    void ownRunningTunnelIsOfferedForStopping()
    {
        QFETCH(bool, yes);
        QFETCH(QStringList, commands);
        client->own_running.insert("install " + TMP_DIR() + "A.conf", "gone");
        prompts->answers = {yes};
        tunnels->start_tunnel("A.conf");
        QCOMPARE(client->commands, dir(commands));
        QVERIFY(prompts->asked.first().question);
        QVERIFY(prompts->asked.first().text.contains("gone"));
        QCOMPARE(prompts->asked.size(), yes ? 1 : 2); // No: then the refusal itself
        QCOMPARE(tunnels->is_on("A.conf"), yes);
    }

    // A failed install gives one box; what it left behind is removed.
    void failedInstallIsUndone_data()
    {
        QTest::addColumn<bool>("installed"); // what the client reports after the failed install
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("nothing installed: no uninstall") << false << QStringList{"install $DIR/A.conf", "query A"};
        QTest::newRow("left installed: removed") << true << QStringList{"install $DIR/A.conf", "query A", "uninstall A"};
    }

    void failedInstallIsUndone()
    {
        QFETCH(bool, installed);
        QFETCH(QStringList, commands);
        client->failing.insert("install " + TMP_DIR() + "A.conf");
        if (installed) {
            client->services.insert("A");
        }
        tunnels->start_tunnel("A.conf");
        QCOMPARE(client->commands, dir(commands));
        QCOMPARE(texts(), QStringList{"Nelze spustit VPN: fake failure of install " + TMP_DIR() + "A.conf"});
        QVERIFY(!tunnels->is_on("A.conf"));
        QCOMPARE(load_settings().last_tunnel, QString());
    }

    // A stop that fails leaves the tunnel on when the client says it still runs; B is then not started.
    void failedStop_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("still_installed");
        QTest::addColumn<QString>("box");
        const QString which = QString::fromUtf8("Chyba při vypínání VPN A: fake failure of uninstall A");
        QTest::newRow("turning B on, A still runs") << "B on" << true << which;
        QTest::newRow("turning B on, A gone all the same") << "B on" << false << which;
        QTest::newRow("turning A off") << "A off" << true << QString::fromUtf8("Nelze spustit VPN: fake failure of uninstall A");
        QTest::newRow("deleting A's file")
            << "delete A" << true
            << QString::fromUtf8("Nelze spustit VPN: fake failure of uninstall A\nSoubor A.conf nebyl smazán.");
    }

    void failedStop()
    {
        QFETCH(QString, action);
        QFETCH(bool, still_installed);
        QFETCH(QString, box);
        tunnels->start_tunnel("A.conf");
        client->commands.clear();
        client->failing.insert("uninstall A");
        if (still_installed) {
            client->services.insert("A");
        }
        bool stopped = true;
        if (action == "B on") {
            tunnels->start_tunnel("B.conf");
        } else if (action == "A off") {
            tunnels->turn_off("A.conf");
        } else {
            stopped = tunnels->stop_before_delete("A.conf", QString::fromUtf8("Soubor A.conf nebyl smazán."));
        }
        QCOMPARE(client->commands, (QStringList{"uninstall A", "query A"}));
        QCOMPARE(texts(), QStringList{box});
        QCOMPARE(tunnels->is_on("A.conf"), still_installed);
        QVERIFY(!tunnels->is_on("B.conf"));
        QCOMPARE(stopped, action != "delete A"); // only the delete asks, and its file stays
        QCOMPARE(tunnels->running_status().config_name(), still_installed ? QString("A.conf") : QString());
    }

    // The Windows client's service answers a while after install: meanwhile the tunnel is on and starting,
    // and its status is watched only once it runs; a start that fails is no longer shown as starting.
    void startAnsweredLater_data()
    {
        QTest::addColumn<bool>("runs");
        QTest::addColumn<bool>("left"); // whether the client still has the tunnel when the start is answered
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("runs") << true << true << QStringList{"install $DIR/A.conf"};
        QTest::newRow("fails after install: undone")
            << false << true << QStringList{"install $DIR/A.conf", "query A", "uninstall A"};
        QTest::newRow("fails after install, nothing left") << false << false << QStringList{"install $DIR/A.conf", "query A"};
    }

    void startAnsweredLater()
    {
        QFETCH(bool, runs);
        QFETCH(bool, left);
        QFETCH(QStringList, commands);
        client->starts_pending = true;
        tunnels->start_tunnel("A.conf");
        QVERIFY(tunnels->is_on("A.conf"));
        QVERIFY(tunnels->running_status().is_starting());
        QVERIFY(client->watched.isEmpty());
        if (left) {
            client->services.insert("A");
        }
        client->start_watch->answer(runs ? CommandResult::success() : CommandResult::failure("service stopped while starting"));
        QCOMPARE(client->commands, dir(commands));
        QCOMPARE(tunnels->is_on("A.conf"), runs);
        QCOMPARE(client->watched, runs ? QStringList{"A"} : QStringList{});
        QVERIFY(!tunnels->running_status().is_starting());
        QCOMPARE(tunnels->running_status().config_name(), runs ? QString("A.conf") : QString());
        QCOMPARE(texts(), runs ? QStringList{} : QStringList{"Nelze spustit VPN: service stopped while starting"});
        QCOMPARE(load_settings().last_tunnel, runs ? QString("A.conf") : QString());
    }

    // Exit and the session's end while A starts, with or without B waiting behind A's stop: the start is
    // no longer waited for, A is stopped at once, and B never starts.
    void startingTunnelStopsAtTheEnd_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("b_waits");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("Exit while starting") << "exit" << false << QStringList{"query A", "uninstall A"};
        QTest::newRow("Exit while B waits for A's stop") << "exit" << true << QStringList{"query A", "uninstall A"};
        QTest::newRow("session end while B waits for A's stop") << "session end" << true << QStringList{"send uninstall A"};
    }

    void startingTunnelStopsAtTheEnd()
    {
        QFETCH(QString, action);
        QFETCH(bool, b_waits);
        QFETCH(QStringList, commands);
        client->starts_pending = true;
        tunnels->start_tunnel("A.conf");
        const QPointer<test_support::FakeStartWatch> first = client->start_watch;
        if (b_waits) {
            tunnels->start_tunnel("B.conf");
        }
        client->commands.clear();
        if (action == "exit") {
            tunnels->stop_all();
        } else {
            tunnels->end_session();
        }
        QCOMPARE(client->commands, dir(commands));
        QVERIFY(tunnels->switched_on().isEmpty());
        QVERIFY(tunnels->stopping_line("A.conf").isEmpty());
        QTRY_VERIFY(first.isNull()); // abandoned: its answer can no longer reach the tunnels
        QVERIFY(prompts->asked.isEmpty());
    }

    // The client's service takes no stop while its tunnel starts: off, or B, while A starts waits for A's
    // start to answer (running, or failed with or without a leftover), sending nothing meanwhile; B starts
    // only once A has gone.
    void stopWaitsForTheStart_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("on");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("off, A comes up: stopped")
            << "A off" << "runs" << QStringList{"uninstall A"} << "" << QStringList{};
        QTest::newRow("off, A fails and leaves its service: removed")
            << "A off" << "fails, left" << QStringList{"query A", "uninstall A"} << "" << QStringList{};
        QTest::newRow("B, A comes up: A stopped, then B")
            << "B on" << "runs" << QStringList{"uninstall A", "install $DIR/B.conf"} << "B.conf" << QStringList{};
        QTest::newRow("B, A fails and nothing is left: B")
            << "B on" << "fails" << QStringList{"query A", "install $DIR/B.conf"} << "B.conf" << QStringList{};
        QTest::newRow("B, A comes up and its stop fails: B does not start, A stays on")
            << "B on, stop fails" << "runs" << QStringList{"uninstall A", "query A"} << "A.conf"
            << QStringList{QString::fromUtf8("Chyba při vypínání VPN A: fake failure of uninstall A")};
        QTest::newRow("B, then B off again: only A stops")
            << "B on, B off" << "runs" << QStringList{"uninstall A"} << "" << QStringList{};
    }

    void stopWaitsForTheStart()
    {
        QFETCH(QString, action);
        QFETCH(QString, answer);
        QFETCH(QStringList, commands);
        QFETCH(QString, on);
        QFETCH(QStringList, boxes);
        client->starts_pending = true;
        tunnels->start_tunnel("A.conf");
        const QPointer<test_support::FakeStartWatch> start = client->start_watch;
        client->commands.clear();
        if (action.contains("stop fails")) {
            client->failing.insert("uninstall A");
            client->services.insert("A");
        }
        if (action == "A off") {
            tunnels->turn_off("A.conf");
        } else {
            tunnels->start_tunnel("B.conf");
        }
        if (action.endsWith("B off")) {
            tunnels->turn_off("B.conf");
        }
        QVERIFY(client->commands.isEmpty());
        QVERIFY(!tunnels->is_on("A.conf"));
        QCOMPARE(tunnels->is_on("B.conf"), action == "B on" || action == "B on, stop fails");
        QCOMPARE(tunnels->stopping_line("A.conf"), QString::fromUtf8("stopping\u2026 up to 30 s (switch on to cancel)"));
        QVERIFY(tunnels->stopping_line("B.conf").isEmpty());

        if (answer == "fails, left") {
            client->services.insert("A");
        }
        start->answer(answer == "runs" ? CommandResult::success() : CommandResult::failure("service stopped while starting"));
        QCOMPARE(client->commands, dir(commands));
        QCOMPARE(tunnels->switched_on(), on);
        QVERIFY(tunnels->stopping_line("A.conf").isEmpty());
        QCOMPARE(texts(), boxes);
        QCOMPARE(tunnels->running_status().config_name(), on); // B starting, or A watched again
        QCOMPARE(client->watched, on == "A.conf" ? QStringList{"A"} : QStringList{});
    }

    // Turning A on again while its stop waits cancels the stop, and B waiting behind it: nothing is sent,
    // and A comes up as it would have.
    void waitingStopCanBeCancelled_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("A off, then on again") << "A off";
        QTest::newRow("B on, then A on again") << "B on";
    }

    void waitingStopCanBeCancelled()
    {
        QFETCH(QString, action);
        client->starts_pending = true;
        tunnels->start_tunnel("A.conf");
        client->commands.clear();
        if (action == "A off") {
            tunnels->turn_off("A.conf");
        } else {
            tunnels->start_tunnel("B.conf");
        }
        tunnels->start_tunnel("A.conf");
        QVERIFY(tunnels->is_on("A.conf"));
        QVERIFY(!tunnels->is_on("B.conf"));
        QVERIFY(tunnels->stopping_line("A.conf").isEmpty());
        QVERIFY(tunnels->running_status().is_starting());

        client->start_watch->answer(CommandResult::success());
        QVERIFY(client->commands.isEmpty());
        QCOMPARE(tunnels->switched_on(), QString("A.conf"));
        QCOMPARE(client->watched, QStringList{"A"});
        QCOMPARE(load_settings().last_tunnel, QString("A.conf"));
        QVERIFY(prompts->asked.isEmpty());
    }

    // A cancelled wait is over: its bound passing later shows no box.
    void cancelledWaitNeverReachesItsBound()
    {
        qint64 now_ms = 1765790000000;
        tunnels->running_status().clock = [&now_ms] { return now_ms; };
        client->starts_pending = true;
        tunnels->start_tunnel("A.conf");
        tunnels->turn_off("A.conf");
        tunnels->start_tunnel("A.conf");
        now_ms += Tunnels::STOP_WAIT_LIMIT_MS;
        QTest::qWait(1200); // past a tick of the wait's clock
        QVERIFY(prompts->asked.isEmpty());
        QVERIFY(tunnels->is_on("A.conf"));
    }

    // Another switch while the stop waits keeps the wait's bound: its row goes on counting down.
    void anotherSwitchKeepsTheWaitsBound()
    {
        qint64 now_ms = 1765790000000;
        tunnels->running_status().clock = [&now_ms] { return now_ms; };
        client->starts_pending = true;
        tunnels->start_tunnel("A.conf");
        tunnels->turn_off("A.conf");
        now_ms += 20000;
        tunnels->start_tunnel("B.conf");
        QTRY_COMPARE(tunnels->stopping_line("A.conf"), QString::fromUtf8("stopping\u2026 up to 10 s (switch on to cancel)"));
    }

    // The wait is bounded: its row counts the time left down, and at the bound one box says the tunnel
    // still starts and stays on; B does not start, and A's later answer only brings A up.
    void waitingStopEndsAtItsBound()
    {
        qint64 now_ms = 1765790000000;
        tunnels->running_status().clock = [&now_ms] { return now_ms; };
        client->starts_pending = true;
        tunnels->start_tunnel("A.conf");
        client->commands.clear();
        tunnels->start_tunnel("B.conf");
        now_ms += Tunnels::STOP_WAIT_LIMIT_MS - 1500;
        QTRY_COMPARE(tunnels->stopping_line("A.conf"), QString::fromUtf8("stopping\u2026 up to 2 s (switch on to cancel)"));
        QVERIFY(prompts->asked.isEmpty());

        now_ms += 1500;
        QTRY_COMPARE(texts(), QStringList{QString::fromUtf8(
                                  "Chyba při vypínání VPN A: tunel se po 30 s stále spouští a zůstává zapnutý; "
                                  "vypněte ho, až poběží.")});
        QVERIFY(tunnels->is_on("A.conf"));
        QVERIFY(!tunnels->is_on("B.conf"));
        QVERIFY(tunnels->stopping_line("A.conf").isEmpty());

        client->start_watch->answer(CommandResult::success());
        QVERIFY(client->commands.isEmpty());
        QCOMPARE(client->watched, QStringList{"A"});
    }

    // Exit stops the tunnel that is on, through the elevated uninstall where its service is installed.
    void exitStopsTheTunnelThatIsOn_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("service");
        QTest::addColumn<bool>("elevated_removes");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("elevated uninstall removes the service")
            << true << true << true << QStringList{"query A", "elevated A", "query A"};
        QTest::newRow("service left after the elevated uninstall")
            << true << true << false << QStringList{"query A", "elevated A", "query A", "uninstall A"};
        QTest::newRow("no service") << true << false << false << QStringList{"query A", "uninstall A"};
        QTest::newRow("nothing on: nothing sent") << false << false << false << QStringList{};
    }

    void exitStopsTheTunnelThatIsOn()
    {
        QFETCH(bool, on);
        QFETCH(bool, service);
        QFETCH(bool, elevated_removes);
        QFETCH(QStringList, expected);
        if (on) {
            tunnels->start_tunnel("A.conf");
        }
        client->commands.clear();
        if (service) {
            client->services.insert("A");
        }
        client->elevated_removes_service = elevated_removes;
        tunnels->stop_all();
        QCOMPARE(client->commands, expected);
        QVERIFY(tunnels->switched_on().isEmpty());
        QCOMPARE(load_settings().last_tunnel, on ? QString("A.conf") : QString()); // Exit does not forget it
    }

    void sessionEndSendsTheStopWithoutWaiting()
    {
        tunnels->start_tunnel("A.conf");
        client->commands.clear();
        tunnels->end_session();
        QCOMPARE(client->commands, QStringList{"send uninstall A"});
        QVERIFY(tunnels->switched_on().isEmpty());
        QVERIFY(tunnels->running_status().config_name().isEmpty());
        QCOMPARE(load_settings().last_tunnel, QString("A.conf"));
    }

    // The last tunnel: remembered when it comes on, forgotten only when the user turns it off.
    // The client's own words on a stop that failed as the session ends go to the log, not into a box.
    void failedStopAtSessionEndIsWrittenDown()
    {
        tunnels->start_tunnel("A.conf");
        client->failing.insert("send uninstall A");
        tunnels->end_session();
        QCOMPARE(lines, QStringList{QString::fromUtf8("Chyba při vypínání VPN A: fake failure of send uninstall A")});
        QVERIFY(texts().isEmpty());
        QVERIFY(tunnels->switched_on().isEmpty());
    }

    void lastTunnelIsRememberedUntilTurnedOff()
    {
        tunnels->start_tunnel("A.conf");
        QCOMPARE(load_settings().last_tunnel, QString("A.conf"));
        tunnels->start_tunnel("B.conf"); // stops A on the way: B is the one to reconnect
        QCOMPARE(load_settings().last_tunnel, QString("B.conf"));
        tunnels->turn_off("B.conf");
        QCOMPARE(load_settings().last_tunnel, QString());
    }

    void reconnect_data()
    {
        QTest::addColumn<bool>("option");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<QString>("remembered_after");
        QTest::newRow("on") << true << "A.conf" << QStringList{"install $DIR/A.conf"} << 0 << "A.conf";
        QTest::newRow("option off") << false << "A.conf" << QStringList{} << 0 << "A.conf";
        QTest::newRow("nothing remembered") << true << "" << QStringList{} << 0 << "";
        QTest::newRow("file gone") << true << "gone.conf" << QStringList{} << 0 << "";
        QTest::newRow("refused file shows its box") << true << "bad.conf" << QStringList{} << 1 << "bad.conf";
    }

    void reconnect()
    {
        QFETCH(bool, option);
        QFETCH(QString, remembered);
        QFETCH(QStringList, commands);
        QFETCH(int, boxes);
        QFETCH(QString, remembered_after);
        QVERIFY(save_settings(Settings{option, true, remembered, {}}).ok);
        tunnels->reconnect_last_tunnel();
        QCOMPARE(client->commands, dir(commands));
        QCOMPARE(tunnels->is_on(remembered), !commands.isEmpty());
        QCOMPARE(prompts->asked.size(), boxes);
        QCOMPARE(load_settings().last_tunnel, remembered_after);
    }

    // At login the desktop's polkit agent may not run yet: the reconnect says so in a notice, no box; a
    // start meeting the same refusal later shows its box as ever.
    void reconnectWithoutAPolkitAgentIsANotice()
    {
        QVERIFY(save_settings(Settings{true, true, "A.conf", {}}).ok);
        client->failing.insert("install " + TMP_DIR() + "A.conf");
        client->without_agent = true;
        QStringList notices;
        tunnels->notifier().desktop = [&notices](const QString& title, const QString& body) {
            notices.append(title + "|" + body);
            return true;
        };
        tunnels->reconnect_last_tunnel();
        QCOMPARE(notices, QStringList{"BRENX|No polkit authentication agent runs yet, so A could not be reconnected"});
        QVERIFY(prompts->asked.isEmpty());
        QVERIFY(!tunnels->is_on("A.conf"));
        QCOMPARE(load_settings().last_tunnel, QString("A.conf"));

        tunnels->start_tunnel("A.conf");
        QCOMPARE(prompts->asked.size(), 1);
        QCOMPARE(notices.size(), 1);
    }

private:
    QStringList dir(QStringList commands) const
    {
        commands.replaceInStrings("$DIR/", TMP_DIR());
        return commands;
    }

    QStringList texts() const
    {
        QStringList all;
        for (const RecordingPrompts::Asked& asked : prompts->asked) {
            all.append(asked.text);
        }
        return all;
    }

    std::unique_ptr<test_support::HomeDir> home;
    std::unique_ptr<FakeTunnelClient> client;
    std::unique_ptr<RecordingPrompts> prompts;
    std::unique_ptr<Tunnels> tunnels;
    QStringList lines;
};

QTEST_GUILESS_MAIN(TestTunnels)
#include "tst_tunnels.moc"
