// The window reconnects the last tunnel at start once the sweep's stops have ended (what is remembered
// and when is tested on the tunnels alone, in tst_tunnels).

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
        QCOMPARE(window.tunnels().is_on(remembered), !commands.isEmpty());
        QCOMPARE(MessageBox::asked().size(), boxes);
        QCOMPARE(load_settings().last_tunnel, remembered_after);
    }

};

QTEST_MAIN(TestReconnect)
#include "tst_reconnect.moc"
