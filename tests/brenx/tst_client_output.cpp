/*
 * Each data row hands raw bytes to client_output_text and compares the text that comes back,
 * pinning both what is stripped and what must stay.
 */
#include "brenx/platform/process_windows.h"

#include <QTest>

using namespace brenx;

// How the Windows client's output is read: UTF-8, without the date its logger puts before each line.
class TestClientOutput : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsClientOutput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Only the date and time go: the first line keeps its \r\n and the second its \n.
        QTest::newRow("logger's date and time on each line")
            << QByteArray("2024/01/31 12:00:00 Unable to load configuration\r\n2024/01/31 12:00:01 second\n")
            << "Unable to load configuration\r\nsecond\n";
        // The literal is broken before "en" because a hex escape takes in the hex digits after it:
        // joined, \x99 and e would read as \x99e, too large for a char.
        QTest::newRow("UTF-8") << QByteArray("P\xC5\x99\xC3\xAD" "stup odep\xC5\x99" "en") << QString::fromUtf8("Přístup odepřen");
        QTest::newRow("a date inside a line stays") << QByteArray("at 2024/01/31 12:00:00 x") << "at 2024/01/31 12:00:00 x";
        QTest::newRow("no time after the date") << QByteArray("2024/01/31 x") << "2024/01/31 x";
    }

    void readsClientOutput()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(client_output_text(bytes.toStdString()), text);
    }
};

QTEST_MAIN(TestClientOutput)
#include "tst_client_output.moc"
