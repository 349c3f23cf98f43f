// Building and showing the main window with 200 configuration files in the data folder, against
// building and showing one empty window of the same size, each until its first frame is painted.

#include "brenx/main_window.h"
#include "brenx/platform/tunnel_client.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Answers at once, as a client with no tunnels running would.
class IdleClient final : public brenx::TunnelClient {
public:
    brenx::CommandResult install(const brenx::TunnelConfiguration&) override { return brenx::CommandResult::success(); }
    brenx::CommandResult uninstall(const QString&) override { return brenx::CommandResult::success(); }
    brenx::CommandResult send_uninstall(const QString&) override { return brenx::CommandResult::success(); }
    brenx::CommandResult list_running(const QStringList&) override { return brenx::CommandResult::success(); }
    std::unique_ptr<brenx::StartWatch> watch_start(const QString&) override
    {
        return brenx::StartWatch::finished_with(brenx::CommandResult::success());
    }
    bool tunnel_exists(const QString&) override { return false; }
    std::optional<QString> why_not_running(const QString&) override { return std::nullopt; }
    brenx::CommandResult elevated_uninstall(const QString&) override { return brenx::CommandResult::success(); }
    std::unique_ptr<brenx::StatusWatch> watch_status(const QString&) override
    {
        return std::make_unique<brenx::StatusWatch>();
    }
};

// Notes the first paint of a widget.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            painted = true;
        }
        return QObject::eventFilter(watched, event);
    }
};

void show_until_painted(QWidget& window)
{
    PaintWatch watch;
    window.installEventFilter(&watch);
    window.show();
    // The paint event runs inside one flush of the whole window, so when it has been seen the frame is done.
    while (!watch.painted) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    window.removeEventFilter(&watch);
}

void EmptyWindow(benchmark::State& state)
{
    for (auto _ : state) {
        QWidget window;
        window.setFixedSize(240, 350);
        show_until_painted(window);
    }
}

void MainWindowWith200Configurations(benchmark::State& state)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QDir().mkpath(home.path() + "/.brenx");
    for (int i = 0; i < 200; ++i) {
        QFile file(home.path() + QString("/.brenx/tunnel%1.conf").arg(i));
        file.open(QIODevice::WriteOnly);
        file.write("[Interface]\nPrivateKey = k\n\n[Peer]\nPublicKey = p\n");
    }
    IdleClient client;
    for (auto _ : state) {
        brenx::MainWindow window(client);
        show_until_painted(window);
    }
}

BENCHMARK(EmptyWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(MainWindowWith200Configurations)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
