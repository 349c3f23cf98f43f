// The program's life as the system sees it: a second start of the program, the signals that ask it to
// end, and a file size limit. Runs the built program as a second process where a second copy is needed.

#include "brenx/core/diagnostics.h"
#include "brenx/conf_manager.h"
#include "brenx/main_window.h"
#include "brenx/message_box.h"
#include "brenx/platform/system_signals.h"
#include "brenx/core/single_instance.h"
#include "brenx/toggle_button.h"
#include "support/fake_tunnel_client.h"
#include "support/home_dir.h"
#include "support/rows.h"
#include "vantrel/file_io.h"

#include <QDir>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

using namespace brenx;
using test_support::FakeTunnelClient;
using test_support::HomeDir;

namespace {

constexpr int BOUND_MS = 30000;

// The built program, with `home` as its home folder (so its data folder is the test's), on no screen.
void start_program(QProcess& program, const HomeDir& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.start(BRENX_PROGRAM, QStringList{});
}

} // namespace

class TestProgramLifetime : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        home = std::make_unique<HomeDir>();
        home->write("A.conf", test_support::VALID_CONFIG);
        client = std::make_unique<FakeTunnelClient>();
        MessageBox::enable_test_answers(true);
    }

    void cleanup()
    {
        client.reset();
        home.reset();
    }

    // The running copy is this test, with a tunnel on; the second is the program itself.
    void secondStartShowsTheRunningWindowAndEnds()
    {
        MainWindow window(*client);
        SingleInstance instance;
        QVERIFY(instance.claim());
        connect(&instance, &SingleInstance::another_start, &window, &MainWindow::bring_to_front);
        test_support::switch_for(*window.conf_manager, "A.conf")->click();
        window.showMinimized();
        client->commands.clear();

        QProcess second;
        start_program(second, *home);
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, BOUND_MS);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // It ended before its start-up sweep, which writes a line whatever it finds.
        QCOMPARE(second.readAllStandardOutput(), QByteArray());
        QTRY_VERIFY(!window.isMinimized());
        QVERIFY(window.isVisible());
        QCOMPARE(client->commands, QStringList{});
        QVERIFY(test_support::switch_for(*window.conf_manager, "A.conf")->isChecked());
    }

    void programAnswersASecondStartAndEndsOnSigterm()
    {
        QProcess first;
        start_program(first, *home);
        // Its start-up sweep writes a line once it runs. Kept as read: the macro tests its condition again.
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += first.readAllStandardOutput()).contains("VPN"), BOUND_MS);
        QProcess second;
        start_program(second, *home);
        QVERIFY(second.waitForFinished(BOUND_MS));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        first.terminate(); // SIGTERM
        QVERIFY(first.waitForFinished(BOUND_MS));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
    }

    // With SIGXFSZ ignored a write beyond the limit fails as a write, and the temporary file goes.
    void fileSizeLimitFailsAWriteInsteadOfEndingTheProgram()
    {
        const auto watch = watch_system_signals(diagnostic);
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        small.rlim_cur = 1024;
        ::setrlimit(RLIMIT_FSIZE, &small);
        bool failed = false;
        try {
            vantrel::replace_file(home->config("new.conf").toStdString(), std::string(5000, 'x'),
                                  vantrel::FileMode{0600, false, false});
        } catch (const std::system_error& error) {
            failed = error.code() == std::errc::file_too_large;
        }
        ::setrlimit(RLIMIT_FSIZE, &saved);
        QVERIFY(failed);
        QCOMPARE(QDir(home->config("")).entryList(QDir::Files | QDir::Hidden), QStringList{"A.conf"});
    }

    // Last: once the application has quit, no later event loop of this process runs.
    void sigtermStopsTheRunningTunnelWithoutAskingAndQuits()
    {
        MainWindow window(*client);
        const auto watch = watch_system_signals(diagnostic);
        connect(watch.get(), &SystemSignals::end_requested, &window, &MainWindow::end_without_question);
        window.show();
        test_support::switch_for(*window.conf_manager, "A.conf")->click();
        client->commands.clear();

        QTimer::singleShot(0, &window, [] { ::kill(::getpid(), SIGTERM); });
        QTimer::singleShot(BOUND_MS, &window, [] { QCoreApplication::exit(1); }); // a program that does not end
        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(client->commands, (QStringList{"query A", "uninstall A"}));
        QVERIFY(MessageBox::asked().isEmpty());
        QVERIFY(!window.isVisible());
        QVERIFY(!test_support::switch_for(*window.conf_manager, "A.conf")->isChecked());
    }

private:
    std::unique_ptr<HomeDir> home;
    std::unique_ptr<FakeTunnelClient> client;
};

QTEST_MAIN(TestProgramLifetime)
#include "tst_program_lifetime.moc"
