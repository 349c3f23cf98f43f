// Starts as the program does and ends at its window's first exposure, printing on standard error the
// wall-clock time of that moment (nanoseconds since the epoch) and the resident memory then (KiB); startup_bench.sh takes
// the time the process was started and compares it with an empty window's. Built twice: with
// BRENX_PROBE_EMPTY an empty Qt window of the main window's size, otherwise the main window over the
// real client, as main() builds it.

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QWindow>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#ifndef BRENX_PROBE_EMPTY
#include "brenx/busy_tunnel_client.h"
#include "brenx/core/data_folder.h"
#include "brenx/main_window.h"
#include "brenx/platform/elevation.h"
#endif

namespace {

long resident_kib()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 10, '\n');
    }
    return 0;
}

// Reports the first exposure of the window it watches and ends the program.
class ExposeWatch : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            std::fprintf(stderr, "startup-probe: %lld %ld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                         resident_kib());
            QCoreApplication::exit(0);
        }
        return false;
    }
};

void watch_exposure(QWidget& window, ExposeWatch& watch)
{
    window.winId(); // makes the native window, so its exposure can be watched before it is shown
    window.windowHandle()->installEventFilter(&watch);
    window.show();
}

} // namespace

int main(int argc, char** argv)
{
    ExposeWatch watch;
#ifdef BRENX_PROBE_EMPTY
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowFlags(window.windowFlags() | Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.setFixedSize(240, 350);
    watch_exposure(window, watch);
    return app.exec();
#else
    if (!brenx::ensure_data_folder().ok || brenx::restart_elevated(false, false) != brenx::Elevation::sufficient) {
        return 1;
    }
    QApplication app(argc, argv);
    brenx::BusyTunnelClient client(brenx::make_tunnel_client());
    brenx::MainWindow window(client);
    watch_exposure(window, watch);
    return app.exec();
#endif
}
