#include "brenx/core/data_folder.h"
#include "brenx/platform/tunnel_client.h"
#include "brenx/platform/tunnel_helper_linux.h"
#include "brenx/core/tunnel_name.h"
#include "brenx/platform/win32/command_line.h"
#include "support/home_dir.h"

#include <QTest>

#include <sys/stat.h>

using namespace brenx;

class TestPlatform : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs an argument with the text from which a Windows program's usual argument
    // parsing gets it back. Backslashes are special there only in front of a quote.
    void quotesArgumentsByWindowsRules_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << "wg0" << "wg0";
        // Without the quotes an empty argument would vanish from the command line.
        QTest::newRow("empty") << "" << "\"\"";
        QTest::newRow("blank") << "my tunnel" << "\"my tunnel\"";
        QTest::newRow("tab") << "a\tb" << "\"a\tb\"";
        QTest::newRow("quote") << "say \"hi\"" << "\"say \\\"hi\\\"\"";
        QTest::newRow("backslashes inside stay") << "C:\\Program Files\\x" << "\"C:\\Program Files\\x\"";
        // The one trailing backslash becomes two, since a single one would escape the closing
        // quote and the argument would run on.
        QTest::newRow("trailing backslash doubled") << "C:\\dir with blank\\" << "\"C:\\dir with blank\\\\\"";
        // One backslash and one quote become three backslashes and a quote: the first two stand
        // for the backslash, the third escapes the quote.
        QTest::newRow("backslash before quote") << "a\\\"b" << "\"a\\\\\\\"b\"";
        // With no blank or quote inside, the argument is not wrapped, so its last backslash has no
        // closing quote to escape and stays single.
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

    void tunnelNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "home" << true;
        QTest::newRow("fifteen") << "abcdefghijklmno" << true;
        // Linux gives an interface name 16 bytes including the terminating null, so fifteen
        // characters pass and sixteen do not.
        QTest::newRow("sixteen") << "abcdefghijklmnop" << false;
        QTest::newRow("empty") << "" << false;
        // A leading dash would let the name be taken for an option on a command line.
        QTest::newRow("option") << "-x" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("blank") << "a b" << false;
        QTest::newRow("punctuation") << "a_b=c+d.e-f" << true;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("non-ASCII") << QString::fromUtf8("domů") << false;
        QTest::newRow("trailing dot") << "home." << false;
        // Windows reserves CON even when an extension follows, so the part before the dot counts
        // by itself.
        QTest::newRow("device name before a dot") << "con.home" << false;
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
        // Digit runs count as numbers: office2 comes before office10, which plain character order
        // would reverse, and office02x falls between them because 02 counts as 2.
        std::sort(names.begin(), names.end(), natural_less);
        QCOMPARE(names, (QStringList{"A.conf", "b.conf", "office2.conf", "office02x.conf", "office10.conf"}));
    }

    // std::sort needs a strict weak order. Digits of other scripts once made numbers that sorted between
    // letters: 9 < 10 < a < fullwidth 9 < 9. Every triple is checked.
    void naturalOrderIsAStrictWeakOrderWithDigitsOfAnyScript()
    {
        // The escapes are a fullwidth 9, an Arabic-Indic 10, x with an Arabic-Indic 3, and a
        // fullwidth 10. They stand beside ASCII forms of the same numbers and beside letters,
        // where a mixed comparison would show a cycle.
        const QStringList names{"9", "10", "a", "A", QString::fromUtf8("\uff19"), QString::fromUtf8("\u0661\u0660"),
                                QString::fromUtf8("x\u0663"), "x3", "x03", "x10", QString::fromUtf8("\uff11\uff10")};
        // Two names are equivalent when neither sorts first. std::sort needs this relation to be
        // transitive as well, which a transitive "less" alone does not ensure.
        const auto equivalent = [](const QString& a, const QString& b) { return !natural_less(a, b) && !natural_less(b, a); };
        for (const QString& a : names) {
            QVERIFY2(!natural_less(a, a), qPrintable(a));
            for (const QString& b : names) {
                QVERIFY2(!(natural_less(a, b) && natural_less(b, a)), qPrintable(a + " " + b));
                for (const QString& c : names) {
                    const QString triple = a + " " + b + " " + c;
                    // Written as "not the premise, or the conclusion", so a triple whose premise
                    // does not hold passes. The eleven names give 1331 triples.
                    QVERIFY2(!(natural_less(a, b) && natural_less(b, c)) || natural_less(a, c), qPrintable(triple));
                    QVERIFY2(!(equivalent(a, b) && equivalent(b, c)) || equivalent(a, c), qPrintable(triple));
                }
            }
        }
    }

    void baseNames()
    {
        QCOMPARE(base_name("home.conf"), QString("home"));
        // Only the last ending comes off, so a tunnel may itself be called my.conf.
        QCOMPARE(base_name("my.conf.conf"), QString("my.conf"));
    }

    // The folder will hold private keys: the program makes it owner-only itself, whatever the umask.
    void dataFolderIsMadeOwnerOnly()
    {
        test_support::HomeDir home;
        // The folder must be absent, so that the call below has to create it and choose its mode.
        QDir(TMP_DIR()).removeRecursively();
        // A umask of 0 removes no bits, so a folder made with open permissions would keep them and
        // fail the check for 0700. The old mask is put back before the first check, because a
        // failing check returns from the test at once.
        const mode_t previous = ::umask(0);
        const CommandResult made = ensure_data_folder();
        ::umask(previous);
        QVERIFY2(made.ok, qPrintable(made.description));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(TMP_DIR()).constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        // The mask 07777 keeps the setuid, setgid and sticky bits too, so none of them may be set
        // either.
        QCOMPARE(st.st_mode & 07777, mode_t{0700});
    }

    void helperGetsArgumentsAndInput()
    {
        const FakeEnvironment fake({{"FAKE_ECHO_STDIN", "1"}});
        const CommandResult result = TunnelHelper({fake_client(), "--first"}).call({"up", "two words"}, "[Interface]\n");
        QVERIFY2(result.ok, qPrintable(result.description));
        QCOMPARE(result.output, QString("--first\nup\ntwo words\n[Interface]\n"));
    }

    // Status 126 is explained by itself, while the rows with 127 differ only in the error text, so
    // that text has to tell the causes apart. With other statuses the helper's own words become
    // the description.
    void describesHelperOutcomes_data()
    {
        QTest::addColumn<QString>("exit_code");
        QTest::addColumn<QString>("error_output");
        QTest::addColumn<QString>("description");
        QTest::newRow("dialog dismissed") << "126" << "" << "the authorisation dialog was closed without a password";
        QTest::newRow("not authorised")
            << "127" << "Error executing command as another user: Not authorized"
            << "not authorised to start or stop tunnels (wrong password, or no polkit authentication agent runs in "
               "this session)";
        QTest::newRow("no agent") << "127" << "Error executing command as another user: No authentication agent found."
                                  << "no polkit authentication agent runs in this session to ask for the password";
        QTest::newRow("no polkit daemon")
            << "127"
            << "Error checking for authorization org.example.brenx: GDBus.Error:org.freedesktop.DBus.Error.ServiceUnknown: "
               "The name org.freedesktop.PolicyKit1 was not provided by any .service files"
            << "polkit does not answer: its service (the package polkitd) is not installed or not running";
        QTest::newRow("no system bus")
            << "127" << "Error getting authority: Error initializing authority: Could not connect: No such file or directory"
            << "polkit does not answer: its service (the package polkitd) is not installed or not running";
        QTest::newRow("helper's reason") << "3" << "line 4: PostUp is not allowed: it would run a command as root"
                                         << "line 4: PostUp is not allowed: it would run a command as root";
        // The description is a single line: the line end turns into a blank.
        QTest::newRow("several lines made one") << "5" << "wg-quick up failed\nsecond line" << "wg-quick up failed second line";
        QTest::newRow("key hidden") << "5" << "bad key yAnz5TF+lXXJte14tji3zlMNq+hd2rYUIgJBgB3fBmk="
                                    << "bad key (key hidden)";
        // With no error text the exit status is all there is to report.
        QTest::newRow("silent") << "9" << "" << "the tunnel helper ended with exit status 9";
    }

    void describesHelperOutcomes()
    {
        QFETCH(QString, exit_code);
        QFETCH(QString, error_output);
        QFETCH(QString, description);
        const FakeEnvironment fake({{"FAKE_EXIT", exit_code}, {"FAKE_STDERR", error_output}});
        const CommandResult result = TunnelHelper({fake_client()}).call({"list"});
        QVERIFY(!result.ok);
        QCOMPARE(result.description, description);
        // Compares two booleans, so every other row also proves that it does not get this kind,
        // the other rows with 127 included. The row's tag is part of the check: renaming "no
        // agent" there means changing it here.
        QCOMPARE(result.kind == CommandResult::Failure::no_authentication_agent,
                 QByteArray(QTest::currentDataTag()) == "no agent");
    }

    // The helper's answer when this user's one tunnel runs: its name on standard output (the fake prints
    // its arguments there), taken only when it is a tunnel's name.
    void namesTheUsersRunningTunnel_data()
    {
        QTest::addColumn<QString>("exit_code");
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QString>("named");
        QTest::newRow("one tunnel per user") << "7" << QStringList{"tunA"} << "tunA";
        // Status 7 alone is not enough: two arguments print two lines, which together are no
        // tunnel's name.
        QTest::newRow("no tunnel's name") << "7" << QStringList{"up", "tunA"} << "";
        QTest::newRow("another refusal") << "3" << QStringList{"tunA"} << "";
    }

    void namesTheUsersRunningTunnel()
    {
        QFETCH(QString, exit_code);
        QFETCH(QStringList, printed);
        QFETCH(QString, named);
        const FakeEnvironment fake({{"FAKE_EXIT", exit_code}, {"FAKE_STDERR", "refused"}});
        const CommandResult result = TunnelHelper({fake_client()}).call(printed);
        QVERIFY(!result.ok);
        // The kind and the name go together. Status 7 with "tunA" gives both; status 7 with two
        // lines, or status 3 with a good name, gives neither, and the output is then empty.
        QCOMPARE(result.kind == CommandResult::Failure::another_tunnel_runs, !named.isEmpty());
        QCOMPARE(result.output, named);
    }

    // The bytes the window checked, not a path: root reads nothing in the user's folder.
    void linuxClientSendsTheCheckedBytesToTheHelper()
    {
        const FakeEnvironment fake({{"FAKE_ECHO_STDIN", "1"}});
        const auto client = make_tunnel_client(TunnelHelper({fake_client()}));
        // The path does not exist, so the install can succeed only if nobody opens it; the
        // configuration reaches the helper on its standard input.
        const CommandResult result = client->install({"home", "/nonexistent/home.conf", test_support::VALID_CONFIG});
        QVERIFY2(result.ok, qPrintable(result.description));
        QCOMPARE(result.output, "up\nhome\n" + QString::fromUtf8(test_support::VALID_CONFIG));
    }

    // With no such network interface nothing needs stopping: the helper, which would ask for a password,
    // is not called (the stand-in fails if it is).
    void linuxClientAsksNothingWhenNothingRuns()
    {
        test_support::HomeDir home;
        home.write("nosuchtunnel.conf", test_support::VALID_CONFIG);
        const FakeEnvironment fake({{"FAKE_EXIT", "5"}, {"FAKE_STDERR", "called"}});
        const auto client = make_tunnel_client(TunnelHelper({fake_client()}));
        QVERIFY(client->uninstall("nosuchtunnel").ok);
        const CommandResult running = client->list_running({home.config("nosuchtunnel.conf")});
        // Nothing running is a success with empty output, not a failure, although the
        // configuration file is there.
        QVERIFY(running.ok);
        QVERIFY(running.output.isEmpty());
        QVERIFY(!client->tunnel_exists("nosuchtunnel"));
    }

    // A tunnel runs as long as its network interface is there; the loopback interface always is.
    void linuxClientSaysATunnelWithoutItsInterfaceHasGone()
    {
        const auto client = make_tunnel_client(TunnelHelper({fake_client()}));
        QVERIFY(client->why_not_running("nosuchtunnel") == QString("its network interface has gone"));
        // No value means that there is no reason to report: the tunnel still runs.
        QVERIFY(client->why_not_running("lo") == std::nullopt);
    }

    void linuxClientRefusesBadNames()
    {
        const auto client = make_tunnel_client(TunnelHelper({fake_client()}));
        // The name has 18 characters, over the limit of 15, and the message repeats it in quotes.
        QCOMPARE(client->uninstall("much-too-long-name").description,
                 QString("\"much-too-long-name\" cannot name a network interface"));
        QVERIFY(!client->uninstall("-x").ok);
        QVERIFY(!client->tunnel_exists("a/b"));
    }

private:
    static QString fake_client() { return QString::fromLocal8Bit(qgetenv("FAKE_CLIENT")); }

    // Sets the stand-in's variables for one test and removes them again.
    class FakeEnvironment {
    public:
        // The names are kept as bare pointers, so pass string literals or other text that outlives
        // the object.
        FakeEnvironment(std::initializer_list<QPair<const char*, QString>> variables) : variables_(variables)
        {
            for (const auto& [name, value] : variables_) {
                qputenv(name, value.toUtf8());
            }
        }
        // A copy's destructor would remove the variables while the first object still needs them.
        FakeEnvironment(const FakeEnvironment&) = delete;
        FakeEnvironment& operator=(const FakeEnvironment&) = delete;
        ~FakeEnvironment()
        {
            // The variables are removed, not set back to an earlier value, so two live objects
            // must not share a name.
            for (const auto& entry : variables_) {
                qunsetenv(entry.first);
            }
        }

    private:
        QList<QPair<const char*, QString>> variables_;
    };
};

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
