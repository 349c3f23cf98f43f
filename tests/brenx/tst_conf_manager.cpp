/*
 * Drives a ConfManager panel over a temporary data folder and a fake tunnel client, looking at its
 * rows, its message boxes and the diagnostics collected in lines. Files are written before the
 * panel is built, since its constructor fills the list. Answers to message boxes are queued before
 * the action that asks, and the boxes shown are read back afterwards.
 */
#include "brenx/conf_manager.h"
#include "brenx/eliding_label.h"
#include "brenx/message_box.h"
#include "brenx/toggle_button.h"
#include "support/fake_tunnel_client.h"
#include "support/home_dir.h"
#include "support/panel_test.h"
#include "support/rows.h"

#include "brenx/core/data_folder.h"
#include "brenx/core/diagnostics.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QScrollBar>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace brenx;
using test_support::FakeTunnelClient;
using test_support::HomeDir;

namespace {

// Reads the labels through the row widgets, in the order of config_names, so a name without its
// row would be a null pointer here.
QStringList row_labels(const ConfManager& panel)
{
    QStringList labels;
    for (const QString& name : panel.config_names()) {
        labels.append(panel.row(name)->findChild<QLabel*>()->text());
    }
    return labels;
}

} // namespace

class TestConfManager : public test_support::PanelTest {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        set_up();
    }

    void cleanup()
    {
        tear_down();
    }

    void listsConfigurationFilesWithTheirLabels()
    {
        // HOME.CONF and notes.txt must stay out, as the extension is matched with its case;
        // office2 and office10 show that numbers sort by value, where plain text order would put
        // office10 first.
        for (const char* name :
             {"home.conf", "my.conf", "my.conf.conf", "HOME.CONF", "notes.txt", "office10.conf", "office2.conf"}) {
            home->write(name, test_support::VALID_CONFIG);
        }
        ConfManager panel(make_tunnels());
        // The parentheses around the list keep the preprocessor from taking its commas as
        // separators between QCOMPARE's arguments.
        QCOMPARE(panel.config_names(),
                 (QStringList{"home.conf", "my.conf", "my.conf.conf", "office2.conf", "office10.conf"}));
        // Only the last extension goes: my.conf and my.conf.conf run different tunnels.
        QCOMPARE(row_labels(panel), (QStringList{"home", "my", "my.conf", "office2", "office10"}));
        for (const QString& name : panel.config_names()) {
            QWidget* row = panel.row(name);
            ToggleButton* toggle = ConfManager::switch_of(row);
            QVERIFY(!toggle->isChecked());
            QCOMPARE(toggle->size(), QSize(40, 17));
            QCOMPARE(toggle->accessibleName(), row->findChild<QLabel*>()->text());
            QVERIFY(row->findChild<QToolButton*>()->accessibleName().endsWith(row->findChild<QLabel*>()->text()));
        }
        // Listing alone must not send the client anything.
        QVERIFY(client->commands.isEmpty());
    }

    void emptyFolderGivesAnEmptyList()
    {
        ConfManager panel(make_tunnels());
        QVERIFY(panel.config_names().isEmpty());
        // The list keeps its height with no rows in it, so the panel does not shrink.
        QCOMPARE(test_support::scroll_area_of(panel)->height(), 200);
        QCOMPARE(panel.size(), QSize(240, 290));
    }

    void missingFolderGivesAnEmptyListAndADiagnostic()
    {
        // The folder goes after set_up has made it and before the panel reads it; one diagnostic
        // is expected, not one for each attempt.
        QDir(TMP_DIR()).removeRecursively();
        ConfManager panel(make_tunnels());
        QVERIFY(panel.config_names().isEmpty());
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().startsWith("Cannot list the data folder " + TMP_DIR()));
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes deletes") << true;
        QTest::newRow("no keeps") << false;
    }

    void deleteAsksFirst()
    {
        QFETCH(bool, yes);
        home->write("home.conf", test_support::VALID_CONFIG);
        home->write("work.conf", test_support::VALID_CONFIG);
        ConfManager panel(make_tunnels());
        // Queued before the click, because the question is asked and answered while the click is
        // handled.
        MessageBox::set_next_answer(yes ? MessageBox::Answer::Yes : MessageBox::Answer::No);
        test_support::first_row(panel)->findChild<QToolButton*>()->click();

        QCOMPARE(MessageBox::asked().size(), 1);
        const MessageBox::Asked& box = MessageBox::asked().first();
        QCOMPARE(box.kind, MessageBox::Kind::Question);
        QCOMPARE(box.title, QString("Confirm deletion"));
        QCOMPARE(box.text, QString("Do you really want to delete the file? home.conf?"));
        // The box belongs to the panel, not merely to some window.
        QCOMPARE(box.parent.data(), &panel);
        QCOMPARE(QFile::exists(home->config("home.conf")), !yes);
        QCOMPARE(panel.config_names(), yes ? QStringList{"work.conf"} : (QStringList{"home.conf", "work.conf"}));
    }

    void failedDeleteShowsTheReasonAndKeepsTheList()
    {
        home->write("home.conf", test_support::VALID_CONFIG);
        ConfManager panel(make_tunnels());
        // Kept so the last check can compare pointers: the same widget must still be there, not a
        // new row with the same name.
        QWidget* row = test_support::first_row(panel);
        // Removed behind the panel's back, so that deleting it again fails.
        QFile::remove(home->config("home.conf"));
        MessageBox::set_next_answer(MessageBox::Answer::Yes);
        panel.delete_config("home.conf");

        // The question comes first and the error second, hence index 1 below.
        QCOMPARE(MessageBox::asked().size(), 2);
        const MessageBox::Asked& box = MessageBox::asked().at(1);
        QCOMPARE(box.kind, MessageBox::Kind::Critical);
        QCOMPARE(box.title, QString("Error"));
        // The prefix is 23 characters long, so a longer text proves that a reason follows it.
        QVERIFY2(box.text.startsWith("Failed to delete file: ") && box.text.size() > 23, qPrintable(box.text));
        QCOMPARE(panel.config_names().size(), 1);
        QCOMPARE(test_support::first_row(panel), row);
    }

    void manyRowsScrollVerticallyOnly()
    {
        // Twelve rows are far more than the list's 200 pixels hold, so the vertical bar has to
        // appear.
        for (int i = 0; i < 12; ++i) {
            home->write(QString("t%1.conf").arg(i), test_support::VALID_CONFIG);
        }
        ConfManager panel(make_tunnels());
        panel.show();
        // Retried, since the bar may show only once the event loop has laid the panel out.
        QTRY_VERIFY(test_support::scroll_area_of(panel)->verticalScrollBar()->isVisible());
        QCOMPARE(test_support::scroll_area_of(panel)->verticalScrollBar()->width(), 12);
        QVERIFY(!test_support::scroll_area_of(panel)->horizontalScrollBar()->isVisible());
    }

    // The desktop's text made half as large again: the longest tunnel name ends in "…" inside its row, the
    // running tunnel's status stays in it, and so does the bin.
    void addedTextsElideAtALargerFont()
    {
        const QFont usual = QApplication::font();
        QFont larger = usual;
        larger.setPointSizeF(usual.pointSizeF() * 1.5);
        QApplication::setFont(larger);
        home->write("WWWWWWWWWWWWWWW.conf", test_support::VALID_CONFIG);
        ConfManager panel(make_tunnels());
        panel.show();
        QWidget* row = test_support::first_row(panel);
        // The tunnel has to be started before the sample is sent, as the sample goes through the
        // client's watch and fills the status line.
        ConfManager::switch_of(row)->click();
        client->watch->emit_sample({QDateTime::currentSecsSinceEpoch() - 7, 1363149, 266240});
        QCoreApplication::processEvents(); // layouts are redone by posted events
        // Put back before the first check: a failing check returns at once and would leave the
        // larger font to the tests that follow.
        QApplication::setFont(usual);
        auto* name = row->findChild<QLabel*>("config_label");
        for (QLabel* text : {name, row->findChild<QLabel*>("config_status")}) {
            QVERIFY(dynamic_cast<ElidingLabel*>(text) != nullptr);
            QVERIFY(row->rect().contains(text->geometry()));
        }
        // The label's text stays whole and is wider than its space, so the shortening is a matter
        // of drawing alone.
        QVERIFY(name->fontMetrics().horizontalAdvance(name->text()) > name->contentsRect().width());
        QVERIFY(row->rect().contains(row->findChild<QToolButton*>()->geometry()));
    }
};

QTEST_MAIN(TestConfManager)
#include "tst_conf_manager.moc"
