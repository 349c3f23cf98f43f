// Building and showing the main window with 200 and with 1000 configuration files in the data folder, against
// building and showing one empty window of the same size, each until its first frame is painted.

#include "bench/idle_client.h"
#include "brenx/main_window.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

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

void MainWindowWithConfigurations(benchmark::State& state)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QDir().mkpath(home.path() + "/.brenx");
    for (int i = 0; i < state.range(0); ++i) {
        QFile file(home.path() + QString("/.brenx/tunnel%1.conf").arg(i));
        file.open(QIODevice::WriteOnly);
        file.write("[Interface]\nPrivateKey = k\n\n[Peer]\nPublicKey = p\n");
    }
    bench::IdleClient client;
    for (auto _ : state) {
        brenx::MainWindow window(client);
        show_until_painted(window);
    }
}

BENCHMARK(EmptyWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(MainWindowWithConfigurations)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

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
