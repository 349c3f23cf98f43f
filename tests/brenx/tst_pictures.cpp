/*
 * Checks that find_picture gives the path in the earliest listed folder that holds the file, and
 * an empty string when none does. Each row says which of three fresh folders get a file and which
 * index must win, -1 meaning no result.
 */
#include "brenx/pictures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace brenx;

class TestPictures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The folders stand for the working folder, the program's folder and the installed data folder.
    void takesTheFirstFolderThatHoldsThePicture_data()
    {
        QTest::addColumn<QList<int>>("holding");
        QTest::addColumn<int>("found");
        QTest::newRow("working folder first") << QList<int>{0, 1, 2} << 0;
        QTest::newRow("then the program's folder") << QList<int>{1, 2} << 1;
        QTest::newRow("then the installed folder") << QList<int>{2} << 2;
        QTest::newRow("nowhere") << QList<int>{} << -1;
    }

    void takesTheFirstFolderThatHoldsThePicture()
    {
        QFETCH(QList<int>, holding);
        QFETCH(int, found);
        QTemporaryDir root;
        QStringList folders;
        for (int index = 0; index < 3; ++index) {
            folders << root.filePath(QString::number(index));
            QVERIFY(QDir().mkpath(folders.last()));
        }
        // For {1, 2} folder 0 exists but stays empty, so the search has to step past it and stop
        // at folder 1.
        for (int index : holding) {
            QFile picture(folders[index] + "/x.svg");
            QVERIFY(picture.open(QIODevice::WriteOnly));
        }
        QCOMPARE(find_picture("x.svg", folders), found < 0 ? QString() : folders[found] + "/x.svg");
    }
};

QTEST_GUILESS_MAIN(TestPictures)
#include "tst_pictures.moc"
