// The name filter's transliteration, run on every platform: ICU's library on Linux, the ICU that Windows
// carries or, without one (Wine), the decomposition fallback. Each case gives the same on all of them.

#include "brenx/core/transliterate.h"

#include <QTest>

class TestTransliterate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keepsLatinLettersWithoutTheirMarks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        QTest::newRow("czech") << QString::fromUtf8("Můj VPN #1") << "MujVPN1";
        QTest::newRow("every czech mark") << QString::fromUtf8("Příliš žluťoučký kůň úpěl ďábelské ódy")
                                          << "Priliszlutouckykunupeldabelskeody";
        QTest::newRow("french") << QString::fromUtf8("Crème brûlée") << "Cremebrulee";
        QTest::newRow("ligature") << QString::fromUtf8("\uFB01nance") << "finance";
        QTest::newRow("full-width") << QString::fromUtf8("\uFF21\uFF22\uFF23\uFF11") << "ABC1";
        QTest::newRow("symbols only") << QString::fromUtf8("#-_ .") << "";
        QTest::newRow("empty") << "" << "";
    }

    void keepsLatinLettersWithoutTheirMarks()
    {
        QFETCH(QString, text);
        QFETCH(QString, kept);
        QCOMPARE(brenx::ascii_letters_and_digits(text), kept);
    }
};

QTEST_MAIN(TestTransliterate)
#include "tst_transliterate.moc"
