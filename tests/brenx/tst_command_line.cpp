/*
 * Checks the command line from two sides. One test starts the built program as a child process
 * with a throwaway home and judges its exit code, its output and what it left on disk. The other
 * calls take_argument directly on an argument array built in memory, laid out as main would
 * receive it. Both are driven by data rows, so a new case needs only a row.
 */
#include "brenx/core/command_line.h"
#include "brenx/product.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

// Runs the program itself: --version and --help must be answered before anything is made.
class TestCommandLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answersVersionAndHelpBeforeAnythingIsMade_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("help");
        QTest::newRow("--version") << QStringList{"--version"} << false;
        QTest::newRow("-v") << QStringList{"-v"} << false;
        // The option stands behind another option and that option's value, so looking at the first
        // argument alone would miss it.
        QTest::newRow("after Qt's own options") << QStringList{"-platform", "offscreen", "--version"} << false;
        QTest::newRow("--help") << QStringList{"--help"} << true;
        QTest::newRow("-h") << QStringList{"-h"} << true;
        QTest::newRow("--help after --minimized") << QStringList{"--minimized", "--help"} << true;
    }

    void answersVersionAndHelpBeforeAnythingIsMade()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, help);
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // An empty home makes the last check mean something: a .brenx folder found there can only
        // come from this run.
        environment.insert("HOME", home.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(BRENX_PROGRAM, arguments);
        // False when the program cannot be started or still runs after 30 seconds, so a run that
        // opens its window and stays fails here.
        QVERIFY(program.waitForFinished(30000));

        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QString output = QString::fromUtf8(program.readAllStandardOutput());
        if (help) {
            QVERIFY2(output.startsWith("Usage: "), qPrintable(output));
            QVERIFY(output.contains("--version"));
            QVERIFY(output.contains("--minimized"));
            // Qt's parser lists --help-all when its standard help option is added; the usage text
            // must not offer it.
            QVERIFY(!output.contains("--help-all"));
        } else {
            QCOMPARE(output, QString("brenx %1\n").arg(brenx::product::VERSION));
        }
        QVERIFY(!QFileInfo::exists(home.path() + "/.brenx"));
    }

    void takesAnArgumentOutWherever_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<bool>("found");
        QTest::newRow("alone") << QStringList{"-x"} << QStringList{} << true;
        // With the name in front, five arguments become three: both -x go and the order of the
        // rest holds.
        QTest::newRow("among others") << QStringList{"-platform", "-x", "offscreen", "-x"}
                                      << QStringList{"-platform", "offscreen"} << true;
        QTest::newRow("absent") << QStringList{"-platform", "offscreen"} << QStringList{"-platform", "offscreen"} << false;
        QTest::newRow("only as the program's name") << QStringList{} << QStringList{} << false;
    }

    void takesAnArgumentOutWherever()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, left);
        QFETCH(bool, found);
        // The program's name is itself "-x", so a search that began at index 0 would remove it and
        // fail the last check.
        std::vector<QByteArray> storage{"-x"};
        for (const QString& argument : arguments) {
            storage.push_back(argument.toUtf8());
        }
        std::vector<char*> argv;
        // By reference, since the pointers must lead into the buffers that storage owns and keeps
        // alive through the call.
        for (QByteArray& argument : storage) {
            argv.push_back(argument.data());
        }
        // As in main, argv[argc] is null; argc leaves this entry out, and it must move down along
        // with the arguments.
        argv.push_back(nullptr);
        int argc = static_cast<int>(storage.size());
        QCOMPARE(brenx::take_argument(argc, argv.data(), "-x"), found);
        QStringList after;
        for (int i = 1; i < argc; ++i) {
            after.append(QString::fromUtf8(argv[static_cast<std::size_t>(i)]));
        }
        QCOMPARE(after, left);
        QCOMPARE(argv[static_cast<std::size_t>(argc)], nullptr);
        QCOMPARE(QString::fromUtf8(argv[0]), QString("-x"));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
