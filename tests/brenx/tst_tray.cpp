/*
 * Builds a MainWindow over a fake tunnel client and a Tray over that window's parts, then triggers
 * menu entries and checks the window, the switches and the commands the client recorded. The menu
 * shows the state at the time of fill_menu, so a test first brings about a state, then fills the
 * menu, then looks up an action. Look and tooltip need no such call: they follow the samples
 * emitted through the client's watch, timed by a clock that the test moves itself.
 */
#include "brenx/conf_manager.h"
#include "brenx/core/data_folder.h"
#include "brenx/main_window.h"
#include "brenx/message_box.h"
#include "brenx/toggle_button.h"
#include "brenx/tray.h"
#include "support/fake_tunnel_client.h"
#include "support/home_dir.h"
#include "support/panel_test.h"
#include "support/rows.h"

#include <QTest>

#include <memory>

using namespace brenx;
using test_support::FakeTunnelClient;
using test_support::HomeDir;

// The tray's menu and look, tested on the objects themselves: offscreen has no system tray to show them.
class TestTray : public test_support::PanelTest {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        set_up();
        // The configurations must be on disk before the window is built; files written later need
        // a refresh_list to be listed.
        home->write("A.conf", test_support::VALID_CONFIG);
        home->write("B.conf", test_support::VALID_CONFIG);
        window = std::make_unique<MainWindow>(*client);
        window->show();
        tray = std::make_unique<Tray>(*window, *window->conf_manager, window->tunnels(), *window->options);
        // Drops whatever was recorded while the window and tray were built, so a test sees only
        // the commands it causes.
        client->commands.clear();
    }

    void cleanup()
    {
        // The tray was given references to the window and its parts, so it has to go before them,
        // and both before the fixture they run on.
        tray.reset();
        window.reset();
        tear_down();
    }

    void menuListsTheConfigurationsWithTheRunningOneChecked()
    {
        toggle("A.conf")->click();
        tray->fill_menu();
        QStringList texts;
        for (const QAction* action : tray->menu().actions()) {
            texts.append(action->isSeparator() ? "-" : action->text());
        }
        QCOMPARE(texts, (QStringList{"A", "B", "-", QString::fromUtf8("Import from file\u2026"), "-", "Start at login",
                                     "Reconnect the last tunnel at start", "Notifications", "-", "Show window", "Exit"}));
        QVERIFY(action("A")->isChecked());
        QVERIFY(!action("B")->isChecked());
    }

    // Hundreds of configurations would make a menu taller than a screen: ten, the running one first, then
    // those used last, then the list's first; "Show all…" opens the window, which lists them all.
    void menuOffersTenTunnelsAndTheWindowForAll()
    {
        // With A and B this makes 14 configurations, four more than the menu offers.
        for (int i = 0; i < 12; ++i) {
            home->write(QString("c%1.conf").arg(i), test_support::VALID_CONFIG);
        }
        window->conf_manager->refresh_list();
        // Each click moves the running tunnel on, so B ends up running, with c7, c3 and c5 used
        // before it, latest first. A, c0, c1, c2, c4 and c6 then fill the ten places in list
        // order, passing over c3 and c5, which are already there.
        for (const char* name : {"c5.conf", "c3.conf", "c7.conf", "B.conf"}) {
            toggle(name)->click();
        }
        tray->fill_menu();
        QStringList texts;
        // Twelve entries: the ten tunnels, "Show all…" and the separator after it.
        for (const QAction* action : tray->menu().actions().mid(0, 12)) {
            texts.append(action->isSeparator() ? "-" : action->text());
        }
        QCOMPARE(texts, (QStringList{"B", "c7", "c3", "c5", "A", "c0", "c1", "c2", "c4", "c6",
                                     QString::fromUtf8("Show all\u2026"), "-"}));
        QVERIFY(action("B")->isChecked());
        QVERIFY(!action("c7")->isChecked());
        // Hidden first, or the check for a visible window would pass without the action doing
        // anything.
        window->hide();
        action(QString::fromUtf8("Show all\u2026"))->trigger();
        QVERIFY(window->isVisible());
    }

    void choosingAConfigurationGoesTheSwitchsRoad()
    {
        toggle("A.conf")->click();
        client->commands.clear();
        tray->fill_menu();
        action("B")->trigger();
        // The running tunnel must be stopped before the next one starts. Uninstall takes the
        // tunnel's name, install the path of its file.
        QCOMPARE(client->commands, (QStringList{"uninstall A", "install " + TMP_DIR() + "B.conf"}));
        QVERIFY(toggle("B.conf")->isChecked());
        QVERIFY(!toggle("A.conf")->isChecked());
        // Filled again so that B's entry reflects the running tunnel; choosing that entry now
        // stops it, as its switch would.
        tray->fill_menu();
        action("B")->trigger();
        QCOMPARE(client->commands.last(), QString("uninstall B"));
        QVERIFY(!toggle("B.conf")->isChecked());
    }

    void exitAsksAsTheExitButtonDoes_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }

    void exitAsksAsTheExitButtonDoes()
    {
        QFETCH(bool, yes);
        toggle("A.conf")->click();
        tray->fill_menu();
        // Has to be set before the trigger, since the question is asked and answered while the
        // action runs.
        MessageBox::set_next_answer(yes ? MessageBox::Answer::Yes : MessageBox::Answer::No);
        action("Exit")->trigger();
        QCOMPARE(MessageBox::asked().size(), 1);
        QCOMPARE(MessageBox::asked().first().title, QString("Confirmation"));
        // "No" must leave both the window and the tunnel as they were; "yes" closes the window and
        // also stops A.
        QCOMPARE(window->isVisible(), !yes);
        QCOMPARE(client->commands.contains("uninstall A"), yes);
    }

    void showWindowBringsItBack()
    {
        window->hide();
        tray->fill_menu();
        action("Show window")->trigger();
        QVERIFY(window->isVisible());
    }

    void lookAndTooltipFollowTheRunningTunnel()
    {
        QCOMPARE(tray->icon.toolTip(), QString("BRENX: no tunnel runs"));
        QVERIFY(same_look(TrayLook::idle));
        qint64 now = 1765790000000;
        // Captures now by reference, so adding to the variable below moves the time that the
        // running status reads.
        window->tunnels().running_status().clock = [&now] { return now; };
        toggle("A.conf")->click();
        client->watch->emit_sample({now / 1000 - 3, 0, 0});
        QCOMPARE(tray->icon.toolTip(), QString::fromUtf8("BRENX: A, handshake 3 s ago · ↓ 0 B ↑ 0 B"));
        QVERIFY(same_look(TrayLook::running));
        // Sent bytes rise from 0 to 148 with nothing received, which starts the wait for an
        // answer.
        client->watch->emit_sample({now / 1000 - 3, 0, 148});
        now += 15000;
        // 18 s ago on the moved clock is the same handshake as before (3 + 15), so it is no sign
        // of life. With 15 s passed and still nothing received, the server counts as silent.
        client->watch->emit_sample({now / 1000 - 18, 0, 444});
        QCOMPARE(tray->icon.toolTip(), QString("BRENX: A, the server does not answer"));
        QVERIFY(same_look(TrayLook::silent));
        toggle("A.conf")->click();
        QVERIFY(same_look(TrayLook::idle));
    }

    // The tray takes a notice only while its icon shows (offscreen has no tray), and none once it has gone:
    // the notifier then falls back to a diagnostic line rather than losing it.
    void noticeIsTakenOnlyWhileTheIconShows()
    {
        Notifier& notifier = window->tunnels().notifier();
        QVERIFY(notifier.tray);
        QVERIFY(!notifier.tray("BRENX", "A: the server does not answer"));
        tray.reset();
        // Once the tray is destroyed the callable is empty, so the notifier can tell that there is
        // no tray left to ask.
        QVERIFY(!notifier.tray);
    }

private:
    ToggleButton* toggle(const QString& name) const { return test_support::switch_for(*window->conf_manager, name); }

    // Finds an entry of the menu as last filled by its exact text, so fill_menu must have run;
    // null when there is none.
    QAction* action(const QString& text) const
    {
        for (QAction* candidate : tray->menu().actions()) {
            if (candidate->text() == text) {
                return candidate;
            }
        }
        return nullptr;
    }

    bool same_look(TrayLook look) const
    {
        // QIcon has no comparison of its own, so both icons are rendered at the same size and
        // compared pixel by pixel.
        return tray->icon.icon().pixmap(32).toImage() == tray_icon(look).pixmap(32).toImage();
    }

    // Declared before the tray, so that member destruction, which runs in reverse, would also take
    // the tray down first.
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<Tray> tray;
};

QTEST_MAIN(TestTray)
#include "tst_tray.moc"
