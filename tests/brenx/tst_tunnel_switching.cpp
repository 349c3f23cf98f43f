#include "brenx/conf_manager.h"
#include "brenx/data_folder.h"
#include "brenx/diagnostics.h"
#include "brenx/message_box.h"
#include "brenx/toggle_button.h"
#include "support/fake_tunnel_client.h"
#include "support/home_dir.h"

#include <QTest>

#include <memory>

using namespace brenx;
using test_support::FakeTunnelClient;
using test_support::HomeDir;

class TestTunnelSwitching : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        home = std::make_unique<HomeDir>();
        home->write("A.conf", test_support::VALID_CONFIG);
        home->write("B.conf", test_support::VALID_CONFIG);
        home->write("bad.conf", "[Peer]\nPublicKey = p\n");
        home->write("nopeer.conf", "[Interface]\nPrivateKey = k\n\n#! [Peer]\n#! PublicKey = p\n");
        home->write("foo.conf", "[Foo]\nA = 1\n");
        client = std::make_unique<FakeTunnelClient>();
        MessageBox::enable_test_answers(true);
        lines.clear();
        set_diagnostic_sink([this](const QString& line) { lines.append(line); });
        panel = std::make_unique<ConfManager>(*client);
    }

    void cleanup()
    {
        panel.reset();
        set_diagnostic_sink({});
        client.reset();
        home.reset();
    }

    void turningOnInstallsThatTunnel()
    {
        toggle("A.conf")->click();
        QCOMPARE(client->commands, QStringList{"install " + TMP_DIR() + "A.conf"});
        QVERIFY(toggle("A.conf")->isChecked());
        QCOMPARE(toggle("A.conf")->_bg_color, QString("#0C88DA"));
        QVERIFY(MessageBox::asked().isEmpty());
    }

    void turningBOnStopsAFirst()
    {
        toggle("A.conf")->click();
        client->commands.clear();
        toggle("B.conf")->click();
        QCOMPARE(client->commands, (QStringList{"uninstall A", "install " + TMP_DIR() + "B.conf"}));
        QVERIFY(!toggle("A.conf")->isChecked());
        QCOMPARE(toggle("A.conf")->_bg_color, QString("#E93C42"));
        QVERIFY(toggle("B.conf")->isChecked());
        QCOMPARE(toggle("B.conf")->_bg_color, QString("#0C88DA"));
        QCOMPARE(switched_on(), 1);
    }

    void turningOffSendsOneUninstall()
    {
        toggle("A.conf")->click();
        client->commands.clear();
        toggle("A.conf")->click();
        QCOMPARE(client->commands, QStringList{"uninstall A"});
        QCOMPARE(toggle("A.conf")->_bg_color, QString("#E93C42"));
        QCOMPARE(switched_on(), 0);
    }

    void invalidConfigurationIsRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("diagnostics");
        QTest::newRow("no interface") << "bad.conf" << QStringList{};
        QTest::newRow("only a disabled peer") << "nopeer.conf" << QStringList{};
        QTest::newRow("unsupported section")
            << "foo.conf"
            << QStringList{QString::fromUtf8("Chyba při validaci konfiguračního souboru: Unsupported section [foo] in line 0")};
    }

    void invalidConfigurationIsRefused()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, diagnostics);
        toggle("A.conf")->click();
        client->commands.clear();
        toggle(file)->click();

        QCOMPARE(client->commands, QStringList{"uninstall " + base_name(file)});
        QCOMPARE(MessageBox::asked().size(), 1);
        QCOMPARE(MessageBox::asked().first().kind, MessageBox::Kind::Critical);
        QCOMPARE(MessageBox::asked().first().title, QString("Chyba"));
        QCOMPARE(MessageBox::asked().first().text, QString::fromUtf8("Konfigurační soubor není validní."));
        QVERIFY(!toggle(file)->isChecked());
        QCOMPARE(toggle(file)->_bg_color, QString("#E93C42"));
        QVERIFY(toggle("A.conf")->isChecked());
        QCOMPARE(lines, diagnostics);
    }

    void rejectedUninstallOfAnInvalidFileGivesASecondBox()
    {
        client->failing.insert("uninstall bad");
        toggle("bad.conf")->click();
        QCOMPARE(MessageBox::asked().size(), 2);
        QCOMPARE(MessageBox::asked().at(1).text, QString("Nelze spustit VPN: fake failure of uninstall bad"));
        QVERIFY(!toggle("bad.conf")->isChecked());
    }

    void failedInstallIsUndone()
    {
        const QString install = "install " + TMP_DIR() + "A.conf";
        client->failing.insert(install);
        toggle("A.conf")->click();
        QCOMPARE(client->commands, (QStringList{install, "uninstall A"}));
        QCOMPARE(MessageBox::asked().size(), 1);
        QCOMPARE(MessageBox::asked().first().title, QString("Chyba"));
        QCOMPARE(MessageBox::asked().first().text, "Nelze spustit VPN: fake failure of " + install);
        QVERIFY(!toggle("A.conf")->isChecked());
        QCOMPARE(toggle("A.conf")->_bg_color, QString("#E93C42"));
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
        QVERIFY(client->commands.isEmpty());
        toggle("A.conf")->click();
        QCOMPARE(client->commands, QStringList{"uninstall A"});
    }

    void deletingARunningTunnelStopsItFirst()
    {
        toggle("A.conf")->click();
        client->commands.clear();
        MessageBox::set_next_answer(MessageBox::Answer::Yes);
        panel->delete_config("A.conf");
        QCOMPARE(client->commands, QStringList{"uninstall A"});
        QVERIFY(!QFile::exists(home->config("A.conf")));
        QVERIFY(toggle("A.conf") == nullptr);
    }

    void closeSweepStopsTheSwitchThatIsOn_data()
    {
        QTest::addColumn<bool>("service");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("service installed") << true << QStringList{"query A", "elevated A", "uninstall A"};
        QTest::newRow("no service") << false << QStringList{"query A", "uninstall A"};
    }

    void closeSweepStopsTheSwitchThatIsOn()
    {
        QFETCH(bool, service);
        QFETCH(QStringList, expected);
        toggle("A.conf")->click();
        client->commands.clear();
        if (service) {
            client->services.insert("A");
        }
        panel->stop_all_vpn();
        QCOMPARE(client->commands, expected);
        QCOMPARE(switched_on(), 0);
        QCOMPARE(toggle("A.conf")->_bg_color, QString("#E93C42"));
    }

    void closeSweepWithEverySwitchOffSendsNothing()
    {
        panel->stop_all_vpn();
        QVERIFY(client->commands.isEmpty());
    }

private:
    ToggleButton* toggle(const QString& name) const
    {
        for (const auto& [file, row] : panel->config_buttons) {
            if (file == name) {
                return ConfManager::switch_of(row);
            }
        }
        return nullptr;
    }

    int switched_on() const
    {
        int count = 0;
        for (const auto& entry : panel->config_buttons) {
            count += ConfManager::switch_of(entry.second)->isChecked() ? 1 : 0;
        }
        return count;
    }

    std::unique_ptr<HomeDir> home;
    std::unique_ptr<FakeTunnelClient> client;
    std::unique_ptr<ConfManager> panel;
    QStringList lines;
};

QTEST_MAIN(TestTunnelSwitching)
#include "tst_tunnel_switching.moc"
