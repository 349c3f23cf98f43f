#include "brenx/data_folder.h"
#include "brenx/platform/hook_scripts.h"
#include "brenx/platform/process.h"
#include "brenx/platform/tunnel_client.h"
#include "brenx/platform/tunnel_name.h"
#include "brenx/platform/win32/command_line.h"
#include "support/home_dir.h"

#include <QTest>

using namespace brenx;

class TestPlatform : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void quotesArgumentsByWindowsRules_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << "wg0" << "wg0";
        QTest::newRow("empty") << "" << "\"\"";
        QTest::newRow("blank") << "my tunnel" << "\"my tunnel\"";
        QTest::newRow("tab") << "a\tb" << "\"a\tb\"";
        QTest::newRow("quote") << "say \"hi\"" << "\"say \\\"hi\\\"\"";
        QTest::newRow("backslashes inside stay") << "C:\\Program Files\\x" << "\"C:\\Program Files\\x\"";
        QTest::newRow("trailing backslash doubled") << "C:\\dir with blank\\" << "\"C:\\dir with blank\\\\\"";
        QTest::newRow("backslash before quote") << "a\\\"b" << "\"a\\\\\\\"b\"";
        QTest::newRow("backslashes without quoting") << "C:\\dir\\" << "C:\\dir\\";
        QTest::newRow("non-ASCII") << QString::fromUtf8("Můj tunel") << QString::fromUtf8("\"Můj tunel\"");
    }

    void quotesArgumentsByWindowsRules()
    {
        QFETCH(QString, argument);
        QFETCH(QString, quoted);
        QCOMPARE(QString::fromStdWString(win32::quote_argument(argument.toStdWString())), quoted);
    }

    void joinsArgumentsWithBlanks()
    {
        QCOMPARE(QString::fromStdWString(win32::join_arguments({L"/uninstalltunnelservice", L"my vpn"})),
                 QString("/uninstalltunnelservice \"my vpn\""));
    }

    void findsHookScriptsAsWgQuickReadsThem_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("hook");
        QTest::newRow("none") << "[Interface]\nAddress = 10.0.0.2/32\n[Peer]\nPublicKey = p\n" << "";
        QTest::newRow("PostUp") << "[Interface]\nPostUp = touch /x\n" << "PostUp";
        QTest::newRow("any case, blanks") << "[interface]\n  preup=echo\n" << "PreUp";
        QTest::newRow("PreDown after peer back in interface") << "[Peer]\nPostDown = x\n[Interface]\nPreDown = y\n"
                                                              << "PreDown";
        QTest::newRow("only in a peer") << "[Interface]\nA = 1\n[Peer]\nPostUp = x\n" << "";
        QTest::newRow("commented") << "[Interface]\n# PostUp = x\n" << "";
        QTest::newRow("disabled") << "[Interface]\n#! PostUp = x\n" << "";
        QTest::newRow("crlf") << "[Interface]\r\nPostDown = x\r\n" << "PostDown";
    }

    void findsHookScriptsAsWgQuickReadsThem()
    {
        QFETCH(QString, config);
        QFETCH(QString, hook);
        QCOMPARE(find_hook_script(config), hook);
    }

    void tunnelNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "home" << true;
        QTest::newRow("fifteen") << "abcdefghijklmno" << true;
        QTest::newRow("sixteen") << "abcdefghijklmnop" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("option") << "-x" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("blank") << "a b" << false;
        QTest::newRow("punctuation") << "a_b=c+d.e-f" << true;
    }

    void tunnelNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(is_valid_tunnel_name(name), valid);
    }

    void naturalOrder()
    {
        QStringList names{"office10.conf", "b.conf", "office2.conf", "A.conf", "office02x.conf"};
        std::sort(names.begin(), names.end(), natural_less);
        QCOMPARE(names, (QStringList{"A.conf", "b.conf", "office2.conf", "office02x.conf", "office10.conf"}));
    }

    void baseNames()
    {
        QCOMPARE(base_name("home.conf"), QString("home"));
        QCOMPARE(base_name("my.conf.conf"), QString("my.conf"));
    }

    void hidesKeysInClientOutput()
    {
        const QString key = "yAnz5TF+lXXJte14tji3zlMNq+hd2rYUIgJBgB3fBmk=";
        QCOMPARE(without_keys("Line unrecognized: `PrivateKey=" + key + "'"),
                 QString("Line unrecognized: `PrivateKey=(key hidden)'"));
        QCOMPARE(without_keys("10.0.0.2/32"), QString("10.0.0.2/32"));
    }

    void runsProgramsWithArgumentsIntact()
    {
        const QStringList arguments{"show", "two words", "a \"quoted\" one", ""};
        const CommandResult result = run_program(fake_client(), arguments);
        QVERIFY2(result.ok, qPrintable(result.description));
        QCOMPARE(result.output, arguments.join('\n') + '\n');
    }

    void describesAFailingProgram()
    {
        qputenv("FAKE_EXIT", "3");
        qputenv("FAKE_STDERR", "no such tunnel");
        const CommandResult result = run_program(fake_client(), {"down", "my vpn"});
        qunsetenv("FAKE_EXIT");
        qunsetenv("FAKE_STDERR");
        QVERIFY(!result.ok);
        QCOMPARE(result.description, fake_client() + " down \"my vpn\": exit status 3: no such tunnel");
    }

    void describesAProgramThatCannotStart()
    {
        const CommandResult result = run_program("/nonexistent/wg", {"show", "interfaces"});
        QVERIFY(!result.ok);
        QVERIFY2(result.description.startsWith("/nonexistent/wg show interfaces: "), qPrintable(result.description));
        QVERIFY(result.description.size() > QString("/nonexistent/wg show interfaces: ").size());
    }

    void linuxClientRefusesHookScriptsAndBadNames()
    {
        test_support::HomeDir home;
        home.write("hooked.conf", "[Interface]\nPrivateKey = k\nPostUp = rm -rf /\n\n[Peer]\nPublicKey = p\n");
        const auto client = make_tunnel_client();
        const CommandResult install = client->install(home.config("hooked.conf"));
        QVERIFY(!install.ok);
        QCOMPARE(install.description, QString("the configuration runs commands (PostUp), which this program does not allow"));

        home.write("much-too-long-name.conf", test_support::VALID_CONFIG);
        QVERIFY(!client->install(home.config("much-too-long-name.conf")).ok);
        QVERIFY(!client->uninstall("-x").ok);
        QVERIFY(!client->service_exists("a/b"));
    }

private:
    static QString fake_client() { return QString::fromLocal8Bit(qgetenv("FAKE_CLIENT")); }
};

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
