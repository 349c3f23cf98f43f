/*
 * Checks what diagnostic() leaves in brenx.log inside a temporary home folder: the form of a line,
 * the move of a full log to brenx.log.1, and silence when the data folder is gone. HomeDir comes
 * first in each test, because it decides where the log goes.
 */
#include "brenx/core/diagnostics.h"
#include "support/home_dir.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace brenx;

// The log file beside the configurations: one line each, keys hidden, at most LOG_FILE_LIMIT and one
// older file.
class TestDiagnostics : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A sink that does nothing takes the messages during a test; the log file is written all the
    // same.
    void init() { set_diagnostic_sink([](const QString&) {}); }
    void cleanup() { set_diagnostic_sink({}); }

    void linesGoToTheLogWithoutKeys()
    {
        const test_support::HomeDir home;
        diagnostic("wg.exe failed:\nPrivateKey = yAup8SN+mJEFao15oed8vzBId+xv2aVTQvLJtJ7mBbs=");
        diagnostic("second");
        QFile log(home.config("brenx.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = log.readAll().split('\n');
        // Two messages give three parts, the last one empty after the final newline. The line
        // break inside the first message has become " | ", so it still takes one line.
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[0].endsWith(" wg.exe failed: | PrivateKey = (key hidden)"), lines[0].constData());
        QVERIFY2(lines[1].endsWith(" second"), lines[1].constData());
        QCOMPARE(lines[2], QByteArray());
    }

    void aFullLogBecomesTheOneOlderFile()
    {
        const test_support::HomeDir home;
        const QString chunk(64 * 1024, 'x');
        for (int i = 0; i < 40; ++i) { // a little more than two full logs
            diagnostic(QString::number(i) + chunk);
        }
        const QFileInfo current(home.config("brenx.log"));
        const QFileInfo older(home.config("brenx.log.1"));
        QVERIFY(older.exists());
        QVERIFY(older.size() <= LOG_FILE_LIMIT);
        // The old log is moved away when the next line would not fit, so the room left in it is
        // less than one line, which is well under two chunks.
        QVERIFY(older.size() > LOG_FILE_LIMIT - 2 * chunk.size());
        QVERIFY(current.size() <= LOG_FILE_LIMIT);
        QVERIFY(!QFileInfo::exists(home.config("brenx.log.2")));
        QFile last(current.filePath());
        QVERIFY(last.open(QIODevice::ReadOnly));
        // The newest message, number 39, must be in the current log and not in the older one.
        QVERIFY(last.readAll().contains(" 39x"));
    }

    void aMissingDataFolderIsNotMade()
    {
        const test_support::HomeDir home;
        QVERIFY(QDir(TMP_DIR()).removeRecursively());
        diagnostic("no folder");
        QVERIFY(!QFileInfo::exists(TMP_DIR()));
    }
};

QTEST_MAIN(TestDiagnostics)
#include "tst_diagnostics.moc"
