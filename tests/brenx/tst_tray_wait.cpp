#include "brenx/conf_manager.h"
#include "brenx/main_window.h"
#include "brenx/message_box.h"
#include "brenx/tray.h"
#include "brenx/tray_wait.h"
#include "support/panel_test.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace brenx;
using std::chrono::milliseconds;

namespace {

// A tray that appears when the fake time reaches `appears_at`; each question moves the time a second on,
// as the real poll would between two questions.
struct FakeDesktop {
    milliseconds now{0};
    milliseconds appears_at = milliseconds::max();
    int questions = 0;

    std::unique_ptr<TrayWait> wait()
    {
        return std::make_unique<TrayWait>(
            [this] {
                ++questions;
                const bool there = now >= appears_at;
                now += milliseconds(1000);
                return there;
            },
            [this] { return now; }, milliseconds(0));
    }
};

} // namespace

// The wait of a start at login, on fake time: offscreen has no tray, so whether one is there is the test's.
class TestTrayWait : public test_support::PanelTest {
    Q_OBJECT

private Q_SLOTS:
    void init() { set_up(); }
    void cleanup() { tear_down(); }

    void answersOnceWhenTheTrayAppearsOrTheTimeIsUp_data()
    {
        QTest::addColumn<int>("appears_at_s");
        QTest::addColumn<bool>("appeared");
        QTest::addColumn<int>("questions");
        QTest::newRow("there at once") << 0 << true << 1;
        QTest::newRow("appears late") << 20 << true << 21;
        QTest::newRow("appears at the limit's last question") << 29 << true << 30;
        QTest::newRow("appears when the time is up") << 30 << false << 30;
        QTest::newRow("never") << -1 << false << 30;
    }

    void answersOnceWhenTheTrayAppearsOrTheTimeIsUp()
    {
        QFETCH(int, appears_at_s);
        QFETCH(bool, appeared);
        QFETCH(int, questions);
        FakeDesktop desktop;
        if (appears_at_s >= 0) {
            desktop.appears_at = milliseconds(appears_at_s * 1000);
        }
        const std::unique_ptr<TrayWait> wait = desktop.wait();
        QSignalSpy tray(wait.get(), &TrayWait::tray_appeared);
        QSignalSpy timed_out(wait.get(), &TrayWait::timed_out);

        wait->start();
        QTRY_COMPARE(tray.count() + timed_out.count(), 1);
        QTest::qWait(50); // no second answer follows
        QCOMPARE(tray.count(), appeared ? 1 : 0);
        QCOMPARE(timed_out.count(), appeared ? 0 : 1);
        QCOMPARE(desktop.questions, questions);
    }

    void theWindowLivesInALateTrayOrShowsWithoutOne_data()
    {
        QTest::addColumn<bool>("tray_appears");
        QTest::newRow("tray appears late") << true;
        QTest::newRow("no tray in the time") << false;
    }

    void theWindowLivesInALateTrayOrShowsWithoutOne()
    {
        QFETCH(bool, tray_appears);
        MainWindow window(*client);
        window.tray.reset(); // as built where no tray was there yet (Windows under Wine has one at once)
        FakeDesktop desktop;
        desktop.appears_at = tray_appears ? milliseconds(10'000) : milliseconds::max();

        window.start_in_tray(desktop.wait());
        QTRY_VERIFY(window.tray || window.isVisible());
        QCOMPARE(bool(window.tray), tray_appears);
        QCOMPARE(window.isVisible(), !tray_appears);
        QTRY_VERIFY(window.findChildren<TrayWait*>().isEmpty()); // its work is done
    }

    // Exit from the tray of a start at login ends the program as Exit from the shown window does, though
    // the window was never shown.
    void exitEndsTheProgram_data()
    {
        QTest::addColumn<bool>("in_tray");
        QTest::newRow("window shown") << false;
        QTest::newRow("started in the tray") << true;
    }
    void exitEndsTheProgram()
    {
        QFETCH(bool, in_tray);
        MainWindow window(*client);
        start(window, in_tray);
        MessageBox::set_next_answer(MessageBox::Answer::Yes);
        QTimer::singleShot(0, window.conf_manager, &ConfManager::close_app);
        QTimer::singleShot(2000, [] { QCoreApplication::exit(STILL_RUNNING); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(MessageBox::asked().size(), 1);
    }

    // A box closed while the program lives in the tray (a reconnect's refusal, say) is not the last window
    // closing: the program and its tunnel go on.
    void aBoxClosedInTheTrayKeepsTheProgram()
    {
        MainWindow window(*client);
        start(window, true);
        MessageBox::enable_test_answers(false);
        QTimer::singleShot(0, window.conf_manager, [&window] {
            QTimer::singleShot(200, [] {
                if (QWidget* box = QApplication::activeModalWidget()) {
                    box->close();
                }
            });
            MessageBox::critical(window.conf_manager, "Chyba", "a tunnel could not start");
        });
        QTimer::singleShot(2000, [] { QCoreApplication::exit(STILL_RUNNING); });
        const int code = QCoreApplication::exec();
        MessageBox::enable_test_answers(true);
        QCOMPARE(code, STILL_RUNNING);
    }

private:
    static constexpr int STILL_RUNNING = 7;

    // As the program starts it.
    static void start(MainWindow& window, bool in_tray)
    {
        window.end_program_on_close();
        if (!in_tray) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            return;
        }
        FakeDesktop desktop;
        desktop.appears_at = milliseconds(0);
        window.start_in_tray(desktop.wait());
        QTRY_VERIFY(window.findChildren<TrayWait*>().isEmpty());
    }
};

QTEST_MAIN(TestTrayWait)
#include "tst_tray_wait.moc"
