// The last tunnel: remembered when it comes on, forgotten when the user turns it off, and switched on
// again at start, after the sweep, through its own switch.

#include "brenx/conf_manager.h"
#include "brenx/core/settings.h"
#include "brenx/main_window.h"
#include "brenx/message_box.h"
#include "brenx/toggle_button.h"
#include "support/panel_test.h"
#include "support/rows.h"

#include <QTest>

using namespace brenx;
using test_support::switch_for;

class TestReconnect : public test_support::PanelTest {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        set_up();
        MessageBox::clear_asked();
    }
    void cleanup() { tear_down(); }

    void rememberedWhenOnForgottenWhenTheUserTurnsItOff()
    {
        home->write("home.conf", test_support::VALID_CONFIG);
        home->write("work.conf", test_support::VALID_CONFIG);
        ConfManager panel(*client);
        switch_for(panel, "home.conf")->click();
        QCOMPARE(load_settings().last_tunnel, QString("home.conf"));
        switch_for(panel, "work.conf")->click(); // stops home on the way: work is the one to reconnect
        QCOMPARE(load_settings().last_tunnel, QString("work.conf"));
        switch_for(panel, "work.conf")->click();
        QCOMPARE(load_settings().last_tunnel, QString());
    }

    void aFailedStartIsNotRemembered()
    {
        home->write("home.conf", test_support::VALID_CONFIG);
        client->failing.insert("install " + home->config("home.conf"));
        ConfManager panel(*client);
        switch_for(panel, "home.conf")->click();
        QCOMPARE(load_settings().last_tunnel, QString());
    }

    void theExitsStopKeepsItRemembered()
    {
        home->write("home.conf", test_support::VALID_CONFIG);
        ConfManager panel(*client);
        switch_for(panel, "home.conf")->click();
        client->services.insert("home");
        panel.stop_all_vpn();
        QVERIFY(!panel.is_on("home.conf"));
        QCOMPARE(load_settings().last_tunnel, QString("home.conf"));
    }

    void atStart_data()
    {
        QTest::addColumn<bool>("option");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QStringList>("commands"); // after the sweep's
        QTest::addColumn<int>("boxes");
        QTest::addColumn<QString>("remembered_after");
        QTest::newRow("on") << true << "home.conf" << QStringList{"install home.conf"} << 0 << "home.conf";
        QTest::newRow("option off") << false << "home.conf" << QStringList{} << 0 << "home.conf";
        QTest::newRow("nothing remembered") << true << "" << QStringList{} << 0 << "";
        QTest::newRow("file gone") << true << "gone.conf" << QStringList{} << 0 << "";
        QTest::newRow("refused file shows its box") << true << "broken.conf" << QStringList{} << 1 << "broken.conf";
    }
    void atStart()
    {
        QFETCH(bool, option);
        QFETCH(QString, remembered);
        QFETCH(QStringList, commands);
        QFETCH(int, boxes);
        QFETCH(QString, remembered_after);
        home->write("home.conf", test_support::VALID_CONFIG);
        home->write("broken.conf", "[Interface]\n");
        QVERIFY(save_settings(Settings{option, true, remembered}).ok);
        client->running_output = "home\n"; // left running by an earlier run: the sweep stops it first

        MainWindow window(*client);
        QCOMPARE(client->commands, (QStringList{"list", "uninstall home"}));
        QTest::qWait(0);
        QCoreApplication::processEvents();

        QStringList expected{"list", "uninstall home"};
        for (const QString& command : commands) {
            expected.append(QString(command).replace("install ", "install " + home->config({})));
        }
        QCOMPARE(client->commands, expected);
        QCOMPARE(window.conf_manager->is_on(remembered), !commands.isEmpty());
        QCOMPARE(MessageBox::asked().size(), boxes);
        QCOMPARE(load_settings().last_tunnel, remembered_after);
    }

    // At login the desktop's polkit agent may not run yet: the reconnect says so in a notice, no box; a
    // click meeting the same refusal later shows its box as ever.
    void aReconnectWithoutAPolkitAgentIsANotice()
    {
        home->write("home.conf", test_support::VALID_CONFIG);
        QVERIFY(save_settings(Settings{true, true, "home.conf"}).ok);
        client->failing.insert("install " + home->config("home.conf"));
        client->without_agent = true;
        ConfManager panel(*client);
        QStringList notices;
        panel.notifier().desktop = [&notices](const QString& title, const QString& body) {
            notices.append(title + "|" + body);
            return true;
        };
        panel.reconnect_last_tunnel();
        QCOMPARE(notices, QStringList{"BRENX|No polkit authentication agent runs yet, so home could not be reconnected"});
        QVERIFY(MessageBox::asked().isEmpty());
        QVERIFY(!panel.is_on("home.conf"));
        QCOMPARE(load_settings().last_tunnel, QString("home.conf"));

        switch_for(panel, "home.conf")->click();
        QCOMPARE(MessageBox::asked().size(), 1);
        QCOMPARE(notices.size(), 1);
    }
};

QTEST_MAIN(TestReconnect)
#include "tst_reconnect.moc"
