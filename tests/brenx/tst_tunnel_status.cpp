/*
 * Checks how samples of a running tunnel become the status that its row shows. TunnelHealth is
 * first tested alone, with samples and reading times given by hand; the later tests go through
 * ConfManager, where clicking a switch starts a watch and the fake client's watch then emits
 * samples. The click must therefore come before anything is emitted. Time is a number the tests
 * set, so a 15 s silence takes no real waiting.
 */
#include "brenx/conf_manager.h"
#include "brenx/message_box.h"
#include "brenx/toggle_button.h"
#include "brenx/core/tunnel_health.h"
#include "support/fake_tunnel_client.h"
#include "support/home_dir.h"
#include "support/panel_test.h"
#include "support/rows.h"

#include <QLabel>
#include <QTest>

#include <memory>

using namespace brenx;
using brenx::tunnel::TunnelStatus;
using test_support::FakeTunnelClient;
using test_support::HomeDir;

namespace {

constexpr qint64 START_MS = 1765790000000; // the fake clock's start, in milliseconds since the epoch
// Handshake times are given in whole seconds, while the clock and the sample times count
// milliseconds.
constexpr qint64 START_S = START_MS / 1000;

struct Sample {
    qint64 at_ms; // after START_MS
    // Holds the last handshake in epoch seconds, then bytes received, then bytes sent; a handshake
    // of 0 means there was none yet.
    TunnelStatus status;
};

} // namespace

// Lets QTest carry the list through a data column and QFETCH. The macro specialises a Qt template,
// so it has to stand outside the unnamed namespace and before the first use of the type as a
// column.
Q_DECLARE_METATYPE(QList<Sample>)

class TestTunnelStatus : public test_support::PanelTest {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        set_up();
        home->write("A.conf", test_support::VALID_CONFIG);
        home->write("B.conf", test_support::VALID_CONFIG);
        panel = std::make_unique<ConfManager>(make_tunnels());
        // Reads the member at each call, so a test moves the time by changing now_ms.
        tunnels->running_status().clock = [this] { return now_ms; };
        panel->show();
        // All tests run on one object, and some move the clock on; without this a later test would
        // start at the time an earlier one left.
        now_ms = START_MS;
    }

    void cleanup()
    {
        // The panel works on the fixture's tunnels and files, so it goes before they are torn
        // down.
        panel.reset();
        tear_down();
    }

    // The fake clock stands in for time: samples come every two seconds while a tunnel runs.
    void healthSaysWhatTheSamplesShow_data()
    {
        QTest::addColumn<QList<Sample>>("samples");
        // May lie later than the last sample: ages and silence are worked out for the moment of
        // reading, not for the moment of sampling.
        QTest::addColumn<qint64>("read_at_ms");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("silent");
        QTest::newRow("fresh tunnel") << QList<Sample>{{0, {0, 0, 0}}} << qint64(0)
                                      << QString::fromUtf8("no handshake yet · ↓ 0 B ↑ 0 B") << false;
        // 1258291 / 1048576 gives 1.2 MiB and 215040 / 1024 gives 210 KiB.
        QTest::newRow("handshake") << QList<Sample>{{0, {START_S - 12, 1258291, 215040}}} << qint64(0)
                                   << QString::fromUtf8("handshake 12 s ago · ↓ 1.2 MiB ↑ 210 KiB") << false;
        QTest::newRow("old handshake") << QList<Sample>{{0, {START_S - 300, 2048, 592}}} << qint64(0)
                                       << QString::fromUtf8("handshake 5 min ago · ↓ 2.0 KiB ↑ 592 B") << false;
        QTest::newRow("sending unanswered, 14 s") << QList<Sample>{{0, {0, 0, 148}}, {14000, {0, 0, 740}}} << qint64(14000)
                                                  << QString::fromUtf8("no handshake yet · ↓ 0 B ↑ 740 B") << false;
        // The same samples as the row above, read one second later. The wait counts from the first
        // sample with unanswered bytes, at 0, and not from the latest one at 14000; it is over at
        // exactly 15 s.
        QTest::newRow("sending unanswered, 15 s") << QList<Sample>{{0, {0, 0, 148}}, {14000, {0, 0, 740}}} << qint64(15000)
                                                  << "the server does not answer" << true;
        // An earlier handshake does not excuse silence. Sent bytes grow from 500 to 900 at 2000
        // while received ones stay at 500, so the wait starts there and ends at 17000.
        QTest::newRow("answered after a handshake was lost")
            << QList<Sample>{{0, {START_S - 100, 500, 500}}, {2000, {START_S - 100, 500, 900}}} << qint64(17000)
            << "the server does not answer" << true;
        // At 16000 the server already counted as silent. The sample at 18000 brings received bytes
        // and a handshake from second 17, hence 1 s ago.
        QTest::newRow("cleared by a handshake")
            << QList<Sample>{{0, {0, 0, 148}}, {16000, {0, 0, 740}}, {18000, {START_S + 17, 92, 832}}} << qint64(18000)
            << QString::fromUtf8("handshake 1 s ago · ↓ 92 B ↑ 832 B") << false;
        // Nothing was sent, so there is nothing for the server to answer, however long it lasts.
        QTest::newRow("idle: silence is no fault") << QList<Sample>{{0, {0, 0, 0}}, {30000, {0, 0, 0}}} << qint64(30000)
                                                   << QString::fromUtf8("no handshake yet · ↓ 0 B ↑ 0 B") << false;
        // Only 32 bytes went out, the size of a WireGuard keepalive, which gets no reply. Read 28
        // s later this is still no silence, and the handshake's age is 20 + 30 = 50 s.
        QTest::newRow("a lone keepalive is no fault")
            << QList<Sample>{{0, {START_S - 20, 300, 300}}, {2000, {START_S - 20, 300, 332}}} << qint64(30000)
            << QString::fromUtf8("handshake 50 s ago · ↓ 300 B ↑ 332 B") << false;
    }

    void healthSaysWhatTheSamplesShow()
    {
        QFETCH(QList<Sample>, samples);
        QFETCH(qint64, read_at_ms);
        QFETCH(QString, text);
        QFETCH(bool, silent);
        TunnelHealth health;
        for (const Sample& sample : samples) {
            health.sample(sample.status, START_MS + sample.at_ms);
        }
        QCOMPARE(health.text(START_MS + read_at_ms), text);
        QCOMPARE(health.server_silent(START_MS + read_at_ms), silent);
    }

    void lostSourceIsStatusUnknown()
    {
        TunnelHealth health;
        health.sample({0, 0, 148}, START_MS);
        // These samples alone would count as a silent server after 20 s. Losing the source must
        // override that, since nobody knows any more whether an answer came.
        health.lose();
        QCOMPARE(health.text(START_MS + 20000), QString("status unknown"));
        QVERIFY(!health.server_silent(START_MS + 20000));
    }

    void runningRowShowsItsStatus()
    {
        toggle("A.conf")->click();
        QCOMPARE(client->watched, QStringList{"A"});
        client->watch->emit_sample({START_S - 12, 1258291, 215040});
        const QString text = QString::fromUtf8("handshake 12 s ago · ↓ 1.2 MiB ↑ 210 KiB");
        QVERIFY(status_shown("A.conf"));
        QCOMPARE(status_of("A.conf")->text(), text);
        QVERIFY(toggle("A.conf")->toolTip().contains(text));
        QVERIFY(!status_shown("B.conf"));
        QVERIFY(toggle("B.conf")->toolTip().isEmpty());
    }

    void silentServerIsShownInTheErrorColourWithoutABox()
    {
        toggle("A.conf")->click();
        client->watch->emit_sample({0, 0, 148});
        // One second past the 15 s limit, counted from the sample with the first 148 unanswered
        // bytes.
        now_ms += 16000;
        client->watch->emit_sample({0, 0, 1036});
        QCOMPARE(status_of("A.conf")->text(), QString("the server does not answer"));
        QVERIFY(status_of("A.conf")->styleSheet().contains("#E93C42"));
        QVERIFY(MessageBox::asked().isEmpty());
        // The clock stands at second 16, so this handshake is one second old. Together with the
        // received bytes it ends the silence, and the error colour must go with it.
        client->watch->emit_sample({START_S + 15, 92, 1128});
        QVERIFY(status_of("A.conf")->text().startsWith("handshake"));
        QVERIFY(!status_of("A.conf")->styleSheet().contains("#E93C42"));
    }

    void endedWatchIsStatusUnknown()
    {
        toggle("A.conf")->click();
        client->watch->emit_sample({0, 0, 0});
        // The watch ends by itself while the switch is still on, so the row keeps its status line
        // but can no longer vouch for the tunnel.
        client->watch->emit_end();
        QCOMPARE(status_of("A.conf")->text(), QString("status unknown"));
    }

    // A tunnel whose service runs while its state cannot be read has failed: it is not "starting" for ever.
    void runningTunnelWhoseStateCannotBeReadIsStatusUnknownWithItsReason()
    {
        toggle("A.conf")->click();
        client->watch->emit_starting();
        QCOMPARE(status_of("A.conf")->text(), QString::fromUtf8("starting…"));
        client->watch->emit_failing("wg.exe show A transfer: Unable to access interface");
        QCOMPARE(status_of("A.conf")->text(), QString("status unknown: wg.exe show A transfer: Unable to access interface"));
        QVERIFY(!tunnels->running_status().is_starting());
        // A failed reading is not final: the next good sample replaces the reason with the normal
        // text.
        client->watch->emit_sample({START_S - 3, 4096, 2048});
        QCOMPARE(status_of("A.conf")->text(), QString::fromUtf8("handshake 3 s ago · ↓ 4.0 KiB ↑ 2.0 KiB"));
    }

    void stoppingEndsTheWatchAndTheStatus()
    {
        toggle("A.conf")->click();
        client->watch->emit_sample({0, 0, 0});
        // Starting B stops A, so A's status line must go although nobody clicked A's switch again.
        toggle("B.conf")->click();
        QCOMPARE(client->watched, (QStringList{"A", "B"}));
        QVERIFY(!status_shown("A.conf"));
        toggle("B.conf")->click();
        // With B stopped and no other tunnel started, no watch may be left over and the running
        // status names no configuration.
        QVERIFY(client->watch.isNull());
        QVERIFY(tunnels->running_status().config_name().isEmpty());
    }

    void hiddenWindowIsNotRepaintedUntilShown()
    {
        toggle("A.conf")->click();
        client->watch->emit_sample({0, 0, 0});
        panel->hide();
        client->watch->emit_sample({START_S - 3, 4096, 2048});
        // The sample has arrived, but the label keeps the earlier text while the window is hidden.
        QCOMPARE(status_of("A.conf")->text(), QString::fromUtf8("no handshake yet · ↓ 0 B ↑ 0 B"));
        // Showing must repaint from the sample kept meanwhile; no new one is emitted here.
        panel->show();
        QCOMPARE(status_of("A.conf")->text(), QString::fromUtf8("handshake 3 s ago · ↓ 4.0 KiB ↑ 2.0 KiB"));
    }

    // A user reaching for the next switch finds it where it was: starting and stopping a tunnel moves no row.
    void rowsStayPutWhenATunnelStartsAndStops()
    {
        // Taken before any tunnel runs; the same positions are expected with a long status text
        // shown and again after the stop.
        const QList<QRect> idle = row_geometries();
        toggle("A.conf")->click();
        client->watch->emit_sample({START_S - 12, 1258291, 215040});
        QVERIFY(status_shown("A.conf"));
        QCOMPARE(row_geometries(), idle);
        QCOMPARE(status_of("B.conf"), nullptr); // the idle row keeps the room, without a label
        toggle("A.conf")->click();
        QCOMPARE(status_of("A.conf"), nullptr);
        QCOMPARE(row_geometries(), idle);
    }

    void rebuiltListKeepsTheStatus()
    {
        toggle("A.conf")->click();
        client->watch->emit_sample({0, 0, 0});
        panel->refresh_list();
        QCoreApplication::processEvents(); // new rows are shown by a queued call
        QVERIFY(status_shown("A.conf"));
        // Still a single entry: rebuilding the rows must carry the running watch over instead of
        // starting a second one.
        QCOMPARE(client->watched, QStringList{"A"});
    }

private:
    ToggleButton* toggle(const QString& name) const { return test_support::switch_for(*panel, name); }
    // The row's status line; nothing when the row has none.
    QLabel* status_of(const QString& name) const
    {
        // Searched anew at each call, because refresh_list replaces the rows and a start or stop
        // adds or removes the label; a pointer kept across those would go stale.
        return panel->row(name)->findChild<QLabel*>("config_status");
    }

    // The rows where the laid-out list puts them.
    QList<QRect> row_geometries() const
    {
        QCoreApplication::processEvents(); // layouts are redone by posted events
        QList<QRect> geometries;
        for (const QString& name : panel->config_names()) {
            geometries.append(panel->row(name)->geometry());
        }
        return geometries;
    }

    bool status_shown(const QString& name) const
    {
        const QLabel* status = status_of(name);
        // A missing label and a hidden one both count as not shown. isVisible is also false while
        // the panel itself is hidden, so this is of use only with the panel shown.
        return status != nullptr && status->isVisible();
    }

    std::unique_ptr<ConfManager> panel;
    // The fake time in milliseconds that the clock set in init returns.
    qint64 now_ms = START_MS;
};

QTEST_MAIN(TestTunnelStatus)
#include "tst_tunnel_status.moc"
