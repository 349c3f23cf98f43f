#include "brenx/product.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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
        QTest::newRow("after Qt's own options") << QStringList{"-platform", "offscreen", "--version"} << false;
        QTest::newRow("--help") << QStringList{"--help"} << true;
        QTest::newRow("-h") << QStringList{"-h"} << true;
    }

    void answersVersionAndHelpBeforeAnythingIsMade()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, help);
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(BRENX_PROGRAM, arguments);
        QVERIFY(program.waitForFinished(30000));

        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QString output = QString::fromUtf8(program.readAllStandardOutput());
        if (help) {
            QVERIFY2(output.startsWith("Usage: "), qPrintable(output));
            QVERIFY(output.contains("--version"));
            QVERIFY(!output.contains("--help-all"));
        } else {
            QCOMPARE(output, QString("brenx %1\n").arg(brenx::product::VERSION));
        }
        QVERIFY(!QFileInfo::exists(home.path() + "/.brenx"));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
