/*
 * Writes files into a temporary folder, hands them to the configuration panel and compares the
 * panel's list, the stored bytes and the boxes the import raised. MessageBox is scripted: a test
 * queues names, answers or file choices before the import runs and reads the record of boxes after
 * it. That record is static and shared by the tests, so init() empties it. The last two tests
 * build a whole MainWindow and look at its own ConfManager instead of the fixture's panel.
 */
#include "brenx/conf_manager.h"
#include "brenx/toggle_button.h"
#include "brenx/core/data_folder.h"
#include "brenx/main_window.h"
#include "brenx/message_box.h"
#include "brenx/title_bar.h"
#include "brenx/tray.h"
#include "support/panel_test.h"
#include "support/rows.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

#include <sys/stat.h>

using namespace brenx;

namespace {

// Differs from VALID_CONFIG by one line, so a comparison of bytes tells which of the two files was
// left in place.
const QByteArray OTHER_CONFIG = test_support::VALID_CONFIG + "PersistentKeepalive = 25\n";

// A file that cannot be opened gives an empty array. A missing configuration therefore fails a
// comparison with real content instead of needing a check of its own.
QByteArray read_all(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Configuration files brought in by hand, by drop or through the dialog: the checks a download passes,
// a name that must change shown before anything is written, no silent replacement.
class TestImport : public test_support::PanelTest {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        set_up();
        // The panel is built anew for each data row, after set_up() has prepared the fixture.
        panel = std::make_unique<ConfManager>(make_tunnels());
        MessageBox::clear_asked();
    }

    void cleanup()
    {
        // The reverse of init(): the panel goes before the fixture it was built on.
        panel.reset();
        tear_down();
    }

    void oneFile_data()
    {
        QTest::addColumn<QString>("file_name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("typed");       // answers to the name question, in turn
        QTest::addColumn<QStringList>("rows");        // the rows afterwards
        QTest::addColumn<QString>("refusal");         // in the one box of failures; empty: no box
        QTest::addColumn<int>("name_questions");

        const QByteArray good = test_support::VALID_CONFIG;
        QTest::newRow("a good file") << "home.conf" << good << QStringList() << QStringList{"home.conf"} << "" << 0;
        QTest::newRow("an HTML page") << "page.conf" << QByteArray("<html><body>Not found</body></html>\n")
                                      << QStringList() << QStringList() << "it is not a configuration" << 0;
        // The text is a good configuration followed by 65,536 empty lines, so nothing but its size
        // can be the reason for the refusal.
        QTest::newRow("larger than a configuration") << "big.conf" << good + QByteArray(64 * 1024, '\n')
                                                     << QStringList() << QStringList() << "larger than" << 0;
        QTest::newRow("a reserved name is asked for") << "con.conf" << good << QStringList{"office"}
                                                      << QStringList{"office.conf"} << "" << 1;
        // Two answers are turned down, one with a space and one that is the reserved name in
        // capitals. The third is taken, which makes three questions for one file.
        QTest::newRow("asked again until valid") << "con.conf" << good << QStringList{"a b", "CON", "office"}
                                                 << QStringList{"office.conf"} << "" << 3;
        // No answer is queued, so the one name question ends as cancelled: no row appears, and no
        // box of failures either.
        QTest::newRow("a cancelled name imports nothing") << "con.conf" << good << QStringList() << QStringList()
                                                          << "" << 1;
        // The answer leaves out the two spaces and the dash of the file's name, and the imported
        // file takes the answer plus ".conf".
        QTest::newRow("letters outside ASCII are proposed, not cut") << QString::fromUtf8("Praha – domov.conf") << good
                                                                     << QStringList{"Prahadomov"}
                                                                     << QStringList{"Prahadomov.conf"} << "" << 1;
        // The name has 17 characters before ".conf", the answer its first 12.
        QTest::newRow("a long name is proposed shorter") << "averyverylongname.conf" << good << QStringList{"averyverylon"}
                                                         << QStringList{"averyverylon.conf"} << "" << 1;
    }

    void oneFile()
    {
        QFETCH(QString, file_name);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, rows);
        QFETCH(QString, refusal);
        QFETCH(int, name_questions);
        for (const QString& text : typed) {
            // Queued before the import, since the questions are asked and answered inside
            // import_files().
            MessageBox::set_next_text(text);
        }
        panel->import_files({outside(file_name, content)});
        QCOMPARE(panel->config_names(), rows);
        // Rows that expect no import skip this loop; for them the empty list above is the whole
        // check of the result.
        for (const QString& row : rows) {
            QCOMPARE(read_all(home->config(row)), content);
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(home->config(row)).constData(), &st), 0);
            // st_mode also carries the file type, so the mask keeps the permission bits alone.
            // 0600 lets the owner read and write and gives group and others nothing.
            QCOMPARE(st.st_mode & 0777, mode_t{0600});
        }
        QCOMPARE(asked_of(MessageBox::Kind::TextInput), name_questions);
        const QStringList failures = failure_texts();
        if (refusal.isEmpty()) {
            QVERIFY2(failures.isEmpty(), qPrintable(failures.join(" | ")));
        } else {
            // One box gathers the failures, and its text must name the file as well as the reason.
            QCOMPARE(failures.size(), 1);
            QVERIFY2(failures.first().contains(file_name + ": ") && failures.first().contains(refusal),
                     qPrintable(failures.first()));
        }
        // Bringing a file in must not send the client a single command.
        QVERIFY(client->commands.isEmpty());
    }

    void aFolderIsRefusedAndTheOthersImported()
    {
        // The folder's name ends in ".conf" like a configuration's, so the name cannot be what
        // refuses it. It also comes first in the list, which shows that a refusal does not stop
        // the files after it.
        QVERIFY(QDir(outside_dir.path()).mkdir("folder.conf"));
        panel->import_files({outside_dir.path() + "/folder.conf", outside("home.conf", test_support::VALID_CONFIG)});
        QCOMPARE(panel->config_names(), QStringList{"home.conf"});
        QCOMPARE(failure_texts(), QStringList{"Not imported:\nfolder.conf: it is a folder"});
    }

    void anExistingNameIsReplacedOnlyOnYes_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no keeps the old file") << false;
        QTest::newRow("yes replaces it byte for byte") << true;
    }

    void anExistingNameIsReplacedOnlyOnYes()
    {
        QFETCH(bool, yes);
        home->write("home.conf", test_support::VALID_CONFIG);
        // The file was written straight to disk, so the panel has to read its folder again before
        // the import.
        panel->refresh_list();
        MessageBox::set_next_answer(yes ? MessageBox::Answer::Yes : MessageBox::Answer::No);
        panel->import_files({outside("home.conf", OTHER_CONFIG)});
        QCOMPARE(MessageBox::asked().size(), 1);
        QCOMPARE(MessageBox::asked().first().text,
                 QString("The configuration home.conf exists. Replace it with home.conf?"));
        // The two contents differ in one line, so this holds for No only if the old bytes stayed,
        // and for Yes only if the new ones were written.
        QCOMPARE(read_all(home->config("home.conf")), yes ? OTHER_CONFIG : test_support::VALID_CONFIG);
    }

    void theRunningTunnelsFileIsNeverReplaced()
    {
        home->write("home.conf", test_support::VALID_CONFIG);
        panel->refresh_list();
        test_support::switch_for(*panel, "home.conf")->click();
        QVERIFY(tunnels->is_on("home.conf"));
        // Drops whatever the switch may have asked, so that the boxes counted below come from the
        // import.
        MessageBox::clear_asked();
        // The new name differs from the running tunnel's in case alone and still counts as the
        // same tunnel. The refusal spells it as the incoming file does, HOME.
        panel->import_files({outside("HOME.conf", OTHER_CONFIG)});
        QCOMPARE(read_all(home->config("home.conf")), test_support::VALID_CONFIG);
        QCOMPARE(failure_texts().size(), 1);
        QVERIFY2(failure_texts().first().contains("the tunnel HOME runs"), qPrintable(failure_texts().first()));
    }

    // The window's own ways in: a drop of files, the title bar's context menu and the tray's menu. A drop
    // that carries anything but local files is refused whole.
    void droppedFilesAreImported_data()
    {
        QTest::addColumn<bool>("local");
        QTest::addColumn<QString>("remote");
        QTest::addColumn<QStringList>("imported");
        QTest::newRow("a local file") << true << QString() << QStringList{"home.conf"};
        QTest::newRow("a remote file") << false << "https://127.0.0.1/other.conf" << QStringList{};
        QTest::newRow("a local and a remote file") << true << "sftp://127.0.0.1/other.conf" << QStringList{};
    }

    void droppedFilesAreImported()
    {
        QFETCH(bool, local);
        QFETCH(QString, remote);
        QFETCH(QStringList, imported);
        MainWindow window(*client);
        QList<QUrl> urls;
        if (local) {
            urls.append(QUrl::fromLocalFile(outside("home.conf", test_support::VALID_CONFIG)));
        }
        if (!remote.isEmpty()) {
            urls.append(QUrl(remote));
        }
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(120, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &enter);
        // The drag is accepted as a whole or not at all: with one local and one remote file the
        // expected list is empty, so the local file does not rescue it.
        QCOMPARE(enter.isAccepted(), !imported.isEmpty());
        // Sent even when the drag was refused, which a desktop would not do. The drop handler has
        // to turn the remote file down by itself.
        QDropEvent drop(QPointF(120, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &drop);
        QCOMPARE(window.conf_manager->config_names(), imported);
        // A refused drop raises no box of failures.
        QVERIFY(failure_texts().isEmpty());
    }

    void menusOpenTheFileDialog()
    {
        MainWindow window(*client);
        // The tray takes references into the window, so it is declared after it and destroyed
        // before it.
        Tray tray(window, *window.conf_manager, window.tunnels(), *window.options);
        MessageBox::set_next_files({outside("home.conf", test_support::VALID_CONFIG)});
        window.title_bar->findChild<QAction*>("import_action")->trigger();
        QCOMPARE(window.conf_manager->config_names(), QStringList{"home.conf"});
        MessageBox::set_next_files({outside("office.conf", test_support::VALID_CONFIG)});
        // The menu's actions are read just below, so it has to be filled first.
        tray.fill_menu();
        for (QAction* action : tray.menu().actions()) {
            // Found by its shown text, ellipsis included. If no action matched, office.conf would
            // be absent from the list compared below.
            if (action->text() == QString::fromUtf8("Import from file\u2026")) {
                action->trigger();
            }
        }
        QCOMPARE(window.conf_manager->config_names(), (QStringList{"home.conf", "office.conf"}));
        QCOMPARE(asked_of(MessageBox::Kind::FileChoice), 2);
    }

private:
    // Truncates, because the folder lives as long as the test object and several rows write
    // home.conf. The file is closed on return, so its bytes are on disk before an import reads
    // them.
    QString outside(const QString& file_name, const QByteArray& content) const
    {
        const QString path = outside_dir.path() + "/" + file_name;
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        return path;
    }

    static int asked_of(MessageBox::Kind kind)
    {
        int count = 0;
        for (const MessageBox::Asked& box : MessageBox::asked()) {
            count += box.kind == kind ? 1 : 0;
        }
        return count;
    }

    // The texts of the critical boxes in the order they were raised; questions and file choices
    // are left out.
    static QStringList failure_texts()
    {
        QStringList texts;
        for (const MessageBox::Asked& box : MessageBox::asked()) {
            if (box.kind == MessageBox::Kind::Critical) {
                texts.append(box.text);
            }
        }
        return texts;
    }

    QTemporaryDir outside_dir;
    std::unique_ptr<ConfManager> panel;
};

QTEST_MAIN(TestImport)
#include "tst_import.moc"
