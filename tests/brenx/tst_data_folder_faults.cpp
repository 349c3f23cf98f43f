// Entries of the data folder that are no usable configuration, driven through the start (listing and the
// start-up sweep) and a click on their switch while another tunnel runs: nothing hangs (an alarm ends a
// test that does), nothing crashes, a refusal comes at once with its reason, and the running tunnel stays.

#include "brenx/conf_manager.h"
#include "brenx/core/data_folder.h"
#include "brenx/core/diagnostics.h"
#include "brenx/main_window.h"
#include "brenx/message_box.h"
#include "brenx/toggle_button.h"
#include "support/fake_tunnel_client.h"
#include "support/home_dir.h"
#include "support/panel_test.h"
#include "support/rows.h"

#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace brenx;
using test_support::FakeTunnelClient;
using test_support::HomeDir;

namespace {

// What make_entry puts in the folder. The kinds with_hook, padded and configuration are ordinary
// files that differ in content; the others differ in what the file system holds under the name.
enum class Entry { configuration, fifo, device_link, sparse_gigabyte, folder, with_hook, padded };

// Shared by two tests: one expects a click on it to be refused, the other that its row still fits.
const QByteArray LONG_NAME = "my-office-vpn-2024-with-a-name-far-longer-than-any-row-is-wide.conf";

// Makes the entry under the raw bytes of its name, which need not be valid UTF-8.
void make_entry(Entry kind, const QByteArray& name)
{
    namespace fs = std::filesystem;
    // The name is appended directly, so TMP_DIR must end in a slash.
    const std::string path = brenx::TMP_DIR().toStdString() + name.toStdString();
    std::string content = test_support::VALID_CONFIG.toStdString();
    switch (kind) {
    case Entry::fifo:
        // Opening a FIFO for reading waits for a writer, and none ever comes here, so code that
        // simply opens the entry would hang.
        QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
        // Returning matters: the write at the end would open the FIFO too and wait for a reader.
        return;
    case Entry::device_link:
        // Reading /dev/zero never reaches an end, so a reader without a limit or a check of the
        // file type would not finish.
        fs::create_symlink("/dev/zero", path);
        return;
    case Entry::sparse_gigabyte:
        std::ofstream{path};
        // Sets the length to 2^30 bytes without writing them, so the file is huge to a reader but
        // quick to make.
        fs::resize_file(path, std::uintmax_t{1} << 30);
        return;
    case Entry::folder:
        fs::create_directory(path);
        return;
    case Entry::with_hook:
        content.insert(content.find("\n") + 1, "PostUp = touch /tmp/owned\n");
        break;
    case Entry::padded:
        // The padding alone is 65536 bytes, exactly 64 KiB; the configuration before it and the
        // line break after it push the file over the limit.
        content += std::string(64 * 1024, '#') + "\n";
        break;
    case Entry::configuration:
        break;
    }
    std::ofstream(path, std::ios::binary) << content;
}

} // namespace

// Lets Entry travel through a test data column and QFETCH.
Q_DECLARE_METATYPE(Entry)

class TestDataFolderFaults : public test_support::PanelTest {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        set_up();
        // A.conf is the good tunnel that each test has beside the bad entry.
        home->write("A.conf", test_support::VALID_CONFIG);
    }

    void cleanup()
    {
        tear_down();
    }

    void badEntryNeitherHangsNorStopsTheRunningTunnel_data()
    {
        QTest::addColumn<Entry>("kind");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("refusal"); // in the box of a click; empty: the entry is not listed
        // The byte \xe9 followed by a dot is not valid UTF-8, so the name cannot be turned into
        // text and back to the same file.
        QTest::newRow("configuration named in Latin-1") << Entry::configuration << QByteArray("caf\xe9.conf") << "";
        QTest::newRow("other file named in Latin-1") << Entry::configuration << QByteArray("notes-\xe9.txt") << "";
        QTest::newRow("FIFO") << Entry::fifo << QByteArray("x.conf") << "cannot be read: it is not a regular file";
        QTest::newRow("link to a device") << Entry::device_link << QByteArray("zero.conf")
                                          << "cannot be read: it is not a regular file";
        QTest::newRow("sparse gigabyte") << Entry::sparse_gigabyte << QByteArray("big.conf")
                                         << "cannot be read: it is larger than 64 KiB";
        QTest::newRow("64 KiB of comments") << Entry::padded << QByteArray("padded.conf")
                                            << "cannot be read: it is larger than 64 KiB";
        QTest::newRow("folder") << Entry::folder << QByteArray("d.conf") << "cannot be read: Is a directory";
        QTest::newRow("long name") << Entry::configuration << LONG_NAME << "cannot be a tunnel's name";
        QTest::newRow("reserved name") << Entry::configuration << QByteArray("all.conf") << "cannot be a tunnel's name";
        // A line break is legal in a file name on Linux, so such an entry is listed and refused
        // only when clicked.
        QTest::newRow("line break in the name") << Entry::configuration << QByteArray("a\nb.conf")
                                                << "cannot be a tunnel's name";
        QTest::newRow("hook the helper refuses") << Entry::with_hook << QByteArray("hook.conf")
                                                 << "Nelze spustit VPN: line 2: PostUp is not allowed";
    }

    void badEntryNeitherHangsNorStopsTheRunningTunnel()
    {
        QFETCH(Entry, kind);
        QFETCH(QByteArray, name);
        QFETCH(QString, refusal);
        // Made before the window, so that the listing and sweep at the start meet it too.
        make_entry(kind, name);
        ::alarm(30);
        MainWindow window(*client);
        ConfManager& panel = *window.conf_manager;
        test_support::switch_for(panel, "A.conf")->click();
        // Forgets the commands that started A.conf; whatever is recorded from here on was caused
        // by the bad entry.
        client->commands.clear();
        const QString shown = QString::fromUtf8(name);
        if (refusal.isEmpty()) {
            ::alarm(0);
            QCOMPARE(panel.row(shown), nullptr);
            QCOMPARE(panel.config_names().size(), 1);
            const bool told = lines.filter("not valid UTF-8").size() == 1;
            // Only a name ending in .conf is worth a diagnostic: the Latin-1 configuration gives
            // one line, the Latin-1 text file none.
            QCOMPARE(told, name.endsWith(".conf"));
            return;
        }
        ToggleButton* toggle = test_support::switch_for(panel, shown);
        QVERIFY(toggle != nullptr);
        toggle->click();
        ::alarm(0);

        // An empty list covers both halves: the bad entry was not started, and A.conf was not
        // stopped to make way for it before the refusal.
        QCOMPARE(client->commands, QStringList{});
        QCOMPARE(MessageBox::asked().size(), 1);
        QVERIFY2(MessageBox::asked().first().text.contains(refusal), qPrintable(MessageBox::asked().first().text));
        // The click had turned the switch on, so the refusal must turn it back.
        QVERIFY(!toggle->isChecked());
        QVERIFY(test_support::switch_for(panel, "A.conf")->isChecked());
    }

    void longNameEndsInAnEllipsisAndEveryRowKeepsItsBin()
    {
        make_entry(Entry::configuration, LONG_NAME);
        ConfManager panel(make_tunnels());
        panel.show();
        // Positions are measured below, so the window has to be shown and laid out first.
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QWidget* viewport = test_support::scroll_area_of(panel)->viewport();
        for (const QString& name : panel.config_names()) {
            QWidget* row = panel.row(name);
            const auto* bin = row->findChild<QToolButton*>("config_delete");
            // Mapped to the viewport, because a bin can lie inside its row and still be cut off
            // when the row is wider than the view.
            const QRect in_viewport(bin->mapTo(viewport, QPoint(0, 0)), bin->size());
            QVERIFY2(viewport->rect().contains(in_viewport), qPrintable(name));
        }
        const auto* label = panel.row(QString::fromUtf8(LONG_NAME))->findChild<QLabel*>("config_label");
        const QString tunnel = base_name(QString::fromUtf8(LONG_NAME));
        QCOMPARE(label->text(), tunnel);
        // Narrower than the full name needs, so it must be shortened on screen; the whole name
        // stays in text() and in the tooltip.
        QVERIFY(label->width() < label->fontMetrics().horizontalAdvance(tunnel));
        QVERIFY(label->toolTip().contains(tunnel));
    }

private:
};

QTEST_MAIN(TestDataFolderFaults)
#include "tst_data_folder_faults.moc"
