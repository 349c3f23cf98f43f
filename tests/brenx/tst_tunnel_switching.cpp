// What the rows do with the tunnels' state: a click or a key on a switch reaches the tunnels, and the
// switches draw what runs (the policy itself is tested on the controller alone, in tst_tunnels).

#include "brenx/busy_tunnel_client.h"
#include "brenx/conf_manager.h"
#include "brenx/core/data_folder.h"
#include "brenx/core/diagnostics.h"
#include "brenx/message_box.h"
#include "brenx/palette.h"
#include "brenx/toggle_button.h"
#include "support/fake_tunnel_client.h"
#include "support/home_dir.h"
#include "support/panel_test.h"
#include "support/rows.h"

#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

using namespace brenx;
using test_support::FakeTunnelClient;
using test_support::HomeDir;

// Clicks the row switches of a ConfManager panel that works over a recording fake client, then
// compares what reached the client, how the switches are drawn and which boxes were asked. A test
// steers the other direction through the same client: it names commands that fail, services that
// still exist, or starts that are answered later, and looks at how the rows follow. The files,
// client and panel are set up anew around every test and data row. Most tests first bring A up and
// clear the recorded commands, so that the comparison covers just the action under test. The last
// test leaves the panel aside and checks the wrapper that runs commands on another thread.
class TestTunnelSwitching : public test_support::PanelTest {
    Q_OBJECT

private Q_SLOTS:
    // The files are written before the panel is built, because the tests click their rows without
    // refreshing the list first. bad.conf has a peer but no [Interface] section, which is why its
    // start is refused.
    void init()
    {
        set_up();
        home->write("A.conf", test_support::VALID_CONFIG);
        home->write("B.conf", test_support::VALID_CONFIG);
        home->write("bad.conf", "[Peer]\nPublicKey = p\n");
        home->write("nopeer.conf", "[Interface]\nPrivateKey = k\n\n#! [Peer]\n#! PublicKey = p\n");
        home->write("foo.conf", "[Foo]\nA = 1\n");
        panel = std::make_unique<ConfManager>(make_tunnels());
    }

    void cleanup()
    {
        // The panel goes first, while the fixture it was built on is still in place.
        panel.reset();
        tear_down();
    }

    void turningOnInstallsThatTunnel()
    {
        toggle("A.conf")->click();
        QCOMPARE(client->commands, QStringList{"install " + TMP_DIR() + "A.conf"});
        QVERIFY(toggle("A.conf")->isChecked());
        // #0C88DA is the colour of a switch whose tunnel runs and #E93C42 of one that is off.
        // Colour and checked state are compared separately, since one could change without the
        // other.
        QCOMPARE(toggle("A.conf")->_bg_color, QString("#0C88DA"));
        QVERIFY(MessageBox::asked().isEmpty());
    }

    void turningBOnStopsAFirst()
    {
        toggle("A.conf")->click();
        client->commands.clear();
        toggle("B.conf")->click();
        // The list is compared in order, so this also proves that A is stopped before B is
        // installed. A stop takes the bare tunnel name, an install the full path of the file.
        QCOMPARE(client->commands, (QStringList{"uninstall A", "install " + TMP_DIR() + "B.conf"}));
        QVERIFY(!toggle("A.conf")->isChecked());
        QCOMPARE(toggle("A.conf")->_bg_color, QString("#E93C42"));
        QVERIFY(toggle("B.conf")->isChecked());
        QCOMPARE(toggle("B.conf")->_bg_color, QString("#0C88DA"));
        QCOMPARE(switched_on(), 1);
    }


    // The click itself checks the switch, so a refusal has to set it back. A stays on because the
    // file is refused before the running tunnel is stopped.
    void refusedFileSwitchesBackOff()
    {
        const QString file = "bad.conf";
        toggle("A.conf")->click();
        client->commands.clear();
        toggle(file)->click();

        // Its box comes as a critical box over the window.
        QCOMPARE(MessageBox::asked().size(), 1);
        QCOMPARE(MessageBox::asked().first().kind, MessageBox::Kind::Critical);
        QVERIFY(!toggle(file)->isChecked());
        QCOMPARE(toggle(file)->_bg_color, QString("#E93C42"));
        QVERIFY(toggle("A.conf")->isChecked());
        QCOMPARE(toggle("A.conf")->_bg_color, QString("#0C88DA"));
    }





    void failedStopLeavesTheSwitchAsTheClientReports_data()
    {
        QTest::addColumn<QString>("click");
        QTest::addColumn<bool>("still_installed");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("box");
        // When B was clicked, the box has to name A as the tunnel that would not stop. When A
        // itself was clicked, the general text is used instead.
        const QString which = QString::fromUtf8("Chyba při vypínání VPN A: fake failure of uninstall A");
        QTest::newRow("turning B on, A still runs: B is not started")
            << "B.conf" << true << QStringList{"uninstall A", "query A"} << which;
        QTest::newRow("turning B on, A gone all the same: B is not started")
            << "B.conf" << false << QStringList{"uninstall A", "query A"} << which;
        QTest::newRow("turning A off") << "A.conf" << true << QStringList{"uninstall A", "query A"}
                                       << QString::fromUtf8("Nelze spustit VPN: fake failure of uninstall A");
    }

    void failedStopLeavesTheSwitchAsTheClientReports()
    {
        QFETCH(QString, click);
        QFETCH(bool, still_installed);
        QFETCH(QStringList, commands);
        QFETCH(QString, box);
        toggle("A.conf")->click();
        client->commands.clear();
        client->failing.insert("uninstall A");
        // After a failed uninstall the client is queried, and its answer decides the switch.
        // Without this entry the query finds no A, so A's switch goes off although the stop
        // reported a failure.
        if (still_installed) {
            client->services.insert("A");
        }
        toggle(click)->click();

        QCOMPARE(client->commands, commands);
        QCOMPARE(MessageBox::asked().size(), 1);
        QCOMPARE(MessageBox::asked().first().title, QString("Chyba"));
        QCOMPARE(MessageBox::asked().first().text, box);
        QCOMPARE(toggle("A.conf")->isChecked(), still_installed);
        QCOMPARE(toggle("A.conf")->_bg_color, QString(still_installed ? "#0C88DA" : "#E93C42"));
        // B stays off in every row, even where A turned out to be gone: a failed stop ends the
        // whole change, and the expected commands contain no install.
        QVERIFY(!toggle("B.conf")->isChecked());
        QCOMPARE(toggle("B.conf")->_bg_color, QString("#E93C42"));
    }

    // A real click is handled in two steps by Qt; a switch set back inside the first must still take the
    // next click.
    void mouseClicksAfterAFailureAreStillHandled_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("ends_on");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("invalid file, clicked twice") << "bad.conf" << "" << false << QStringList{};
        // Each click sends an install and, after its failure, a query, so two handled clicks give
        // four commands. A lost second click would leave two.
        QTest::newRow("failed install, clicked twice")
            << "B.conf" << "install $DIR/B.conf" << false
            << QStringList{"install $DIR/B.conf", "query B", "install $DIR/B.conf", "query B"};
        QTest::newRow("running tunnel whose stop fails, clicked twice")
            << "A.conf" << "uninstall A" << true << QStringList{"uninstall A", "query A", "uninstall A", "query A"};
    }

    void mouseClicksAfterAFailureAreStillHandled()
    {
        QFETCH(QString, file);
        QFETCH(QString, failing);
        QFETCH(bool, ends_on);
        QFETCH(QStringList, commands);
        // Qt Test builds the data rows before init() runs, so they write the folder as "$DIR/" and
        // the real path is put in here.
        commands.replaceInStrings("$DIR/", TMP_DIR());
        panel->show();
        // The row that ends on is also the one that needs its tunnel running beforehand. The
        // service entry makes the query after the failed stop report the tunnel as still there, so
        // the switch returns to on.
        if (ends_on) {
            QTest::mouseClick(toggle(file), Qt::LeftButton);
            client->services.insert(base_name(file));
        }
        client->commands.clear();
        client->failing.insert(failing.replace("$DIR/", TMP_DIR()));
        QTest::mouseClick(toggle(file), Qt::LeftButton);
        QCOMPARE(toggle(file)->isChecked(), ends_on);
        QTest::mouseClick(toggle(file), Qt::LeftButton);
        QCOMPARE(toggle(file)->isChecked(), ends_on);
        QCOMPARE(client->commands, commands);
        QCOMPARE(MessageBox::asked().size(), 2);
        // The circle may reach its place only after the click has returned, so this waits with the
        // event loop running: 26 is the on position, 3 the off position.
        QTRY_COMPARE(toggle(file)->circle_position(), ends_on ? 26 : 3);
    }

    void rebuiltListKeepsTheRunningTunnelOn()
    {
        toggle("A.conf")->click();
        client->commands.clear();
        home->write("C.conf", test_support::VALID_CONFIG);
        panel->refresh_list();
        QVERIFY(toggle("A.conf")->isChecked());
        QCOMPARE(toggle("A.conf")->_bg_color, QString("#0C88DA"));
        QCOMPARE(switched_on(), 1);
        // Restoring the switch in a rebuilt row must not act like a click, or the refresh would
        // send a command for a tunnel that already runs. The click below then shows that the
        // restored switch is still connected.
        QVERIFY(client->commands.isEmpty());
        toggle("A.conf")->click();
        QCOMPARE(client->commands, QStringList{"uninstall A"});
    }

    void deletingARunningTunnelStopsItFirst_data()
    {
        QTest::addColumn<bool>("stop_fails");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("stopped: the file goes") << false << QStringList{"uninstall A"};
        QTest::newRow("still running: the file stays") << true << QStringList{"uninstall A", "query A"};
    }

    void deletingARunningTunnelStopsItFirst()
    {
        QFETCH(bool, stop_fails);
        QFETCH(QStringList, commands);
        toggle("A.conf")->click();
        client->commands.clear();
        if (stop_fails) {
            client->failing.insert("uninstall A");
            client->services.insert("A");
        }
        // The answer has to be set before the call, because delete_config() asks for confirmation
        // while it runs.
        MessageBox::set_next_answer(MessageBox::Answer::Yes);
        panel->delete_config("A.conf");

        QCOMPARE(client->commands, commands);
        QCOMPARE(QFile::exists(home->config("A.conf")), stop_fails);
        // The confirmation is itself the first box. A failed stop adds its own as the second,
        // hence index 1 below.
        QCOMPARE(MessageBox::asked().size(), stop_fails ? 2 : 1);
        if (stop_fails) {
            QCOMPARE(MessageBox::asked().at(1).text,
                     QString::fromUtf8("Nelze spustit VPN: fake failure of uninstall A\nSoubor A.conf nebyl smazán."));
            QVERIFY(toggle("A.conf")->isChecked());
        } else {
            QVERIFY(toggle("A.conf") == nullptr);
        }
    }




    // The Windows client's service answers a while after install: meanwhile the switch is on and shows
    // the tunnel coming up, and the running tunnel's status is watched only once it runs.
    void startingTunnelShowsItsOwnStateUntilItRuns()
    {
        // The fake now leaves the start open after install, until the test answers it through
        // start_watch.
        client->starts_pending = true;
        panel->show();
        toggle("A.conf")->click();
        QCOMPARE(client->commands, QStringList{"install " + TMP_DIR() + "A.conf"});
        QVERIFY(toggle("A.conf")->isChecked());
        QCOMPARE(toggle("A.conf")->_bg_color, palette::STARTING);
        QCOMPARE(toggle("A.conf")->toolTip(), QString::fromUtf8("starting\u2026"));
        QVERIFY(client->watched.isEmpty());

        client->start_watch->answer(CommandResult::success());
        // Compared without waiting: the answer has to reach the row before answer() returns.
        QCOMPARE(toggle("A.conf")->_bg_color, QString("#0C88DA"));
        QCOMPARE(client->watched, QStringList{"A"});
        QVERIFY(MessageBox::asked().isEmpty());
    }





    // B clicked while A starts: A's row says its stop waits and for how long, no busy cursor holds the
    // window, and A's switch clicked meanwhile takes the click and cancels the stop.
    void waitingStopShowsInItsRowAndTheWindowAnswers()
    {
        client->starts_pending = true;
        panel->show();
        toggle("A.conf")->click();
        client->commands.clear();
        toggle("B.conf")->click();
        // Neither A's stop nor B's install may be sent while A is still starting, yet both
        // switches already show what was asked for.
        QVERIFY(client->commands.isEmpty());
        QVERIFY(!toggle("A.conf")->isChecked());
        QVERIFY(toggle("B.conf")->isChecked());
        const QString line = QString::fromUtf8("stopping\u2026 up to 30 s (switch on to cancel)");
        QCOMPARE(status_line("A.conf"), line);
        QCOMPARE(toggle("A.conf")->toolTip(), line);
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);

        toggle("A.conf")->click();
        QVERIFY(toggle("A.conf")->isChecked());
        QVERIFY(!toggle("B.conf")->isChecked());
        QCOMPARE(status_line("A.conf"), QString::fromUtf8("starting\u2026"));
        // This is still the answer to A's first start, as cancelling the stop sent no second
        // install. Nothing is left waiting behind it, so no command follows.
        client->start_watch->answer(CommandResult::success());
        QVERIFY(client->commands.isEmpty());
        QVERIFY(MessageBox::asked().isEmpty());
    }

    // The platform's commands run on a thread of their own while the window's thread goes on with its
    // events (here a timer), and their answer comes back whole.
    void commandsRunOffTheWindowThread()
    {
        class SlowClient final : public FakeTunnelClient {
        public:
            QThread* ran_on = nullptr;
            CommandResult uninstall(const QString& tunnel_name) override
            {
                ran_on = QThread::currentThread();
                // Blocks only the thread the command runs on. At 20 ms a tick, 300 ms leaves room
                // for about 15 timer ticks, of which the test needs one.
                QThread::msleep(300);
                return CommandResult::failure("slow failure of " + tunnel_name);
            }
        };
        auto slow = std::make_unique<SlowClient>();
        // The wrapper takes ownership of the client, so this plain pointer is kept to read ran_on
        // later. It is valid only as long as busy lives.
        SlowClient* inner = slow.get();
        BusyTunnelClient busy(std::move(slow));
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(20);
        // The call returns only once the command has finished, so ran_on is already set when it is
        // read below.
        const CommandResult result = busy.uninstall("A");
        QCOMPARE(result.description, QString("slow failure of A"));
        QVERIFY(inner->ran_on != nullptr && inner->ran_on != QThread::currentThread());
        QVERIFY(ticks > 0); // a blocked window thread would have let none through
    }

private:
    // Looks the switch up on every call, so a test never holds one from before a rebuild. The
    // result is null once the row is gone, as after a delete.
    ToggleButton* toggle(const QString& name) const { return test_support::switch_for(*panel, name); }

    // A row without a status label gives an empty string, so a comparison fails instead of
    // crashing. The row itself must exist.
    QString status_line(const QString& name) const
    {
        const QLabel* line = panel->row(name)->findChild<QLabel*>("config_status");
        return line == nullptr ? QString() : line->text();
    }

    // Counts what the tunnels report, not what the switches draw, so it complements the checks on
    // the switches themselves.
    int switched_on() const
    {
        int count = 0;
        for (const QString& name : panel->config_names()) {
            count += tunnels->is_on(name) ? 1 : 0;
        }
        return count;
    }

    std::unique_ptr<ConfManager> panel;
};

// The panel's widgets need an application object, which this macro creates. The moc file is
// included because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestTunnelSwitching)
#include "tst_tunnel_switching.moc"
