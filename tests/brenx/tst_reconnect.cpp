// The window reconnects the last tunnel at start once the sweep's stops have ended (what is remembered
// and when is tested on the tunnels alone, in tst_tunnels).

#include "brenx/core/settings.h"
#include "brenx/main_window.h"
#include "brenx/message_box.h"
#include "support/panel_test.h"

#include <QTest>

using namespace brenx;

class TestReconnect : public test_support::PanelTest {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        set_up();
        MessageBox::clear_asked();
    }
    void cleanup() { tear_down(); }

    // Left running by an earlier run, the remembered tunnel is stopped by the sweep first; once the
    // event loop runs, it comes on again.
    void reconnectsAfterTheSweepsStops()
    {
        home->write("home.conf", test_support::VALID_CONFIG);
        QVERIFY(save_settings(Settings{true, true, "home.conf", {}}).ok);
        client->running_output = "home\n";

        MainWindow window(*client);
        QCOMPARE(client->commands, (QStringList{"list", "uninstall home"}));
        QTest::qWait(0);
        QCoreApplication::processEvents();

        QCOMPARE(client->commands, (QStringList{"list", "uninstall home", "install " + home->config("home.conf")}));
        QVERIFY(window.tunnels().is_on("home.conf"));
        QVERIFY(MessageBox::asked().isEmpty());
    }
};

QTEST_MAIN(TestReconnect)
#include "tst_reconnect.moc"
