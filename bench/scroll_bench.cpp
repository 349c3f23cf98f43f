// The main window with 1000 configurations: the time of each frame while the list scrolls from top to
// bottom one wheel notch (three steps of the scroll bar) a frame, and the time from a click on a
// switch far down the list until that switch is drawn on. Prints "frames N median_ms p95_ms max_ms" and
// "click_ms MS"; run by scroll_bench.sh offscreen and under Xvfb.
// Usage: scroll_bench [CONFIGURATIONS]

#include "bench/idle_client.h"
#include "brenx/conf_manager.h"
#include "brenx/main_window.h"
#include "brenx/toggle_button.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Notes paint events anywhere in the program, or of one widget.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QObject* watched = nullptr) : watched_(watched) {}
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && (watched_ == nullptr || watched == watched_)) {
            painted = true;
        }
        return false;
    }

private:
    QObject* watched_;
};

// Events are handled until something has been painted: the paint runs inside the flush of the window's
// frame, so when processEvents returns after it the frame is done.
double milliseconds_until_painted(PaintWatch& watch, const QElapsedTimer& since)
{
    while (!watch.painted) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return static_cast<double>(since.nsecsElapsed()) / 1e6;
}

void write_configurations(const QString& folder, int count)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        QFile file(folder + QString("/tunnel%1.conf").arg(i));
        file.open(QIODevice::WriteOnly);
        file.write("[Interface]\nPrivateKey = kAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=\nAddress = 10.0.0.2/32\n\n"
                   "[Peer]\nPublicKey = pAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=\nAllowedIPs = 0.0.0.0/0\n");
    }
}

double at(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values.at(static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1)));
}

std::vector<double> scroll_top_to_bottom(QScrollBar& bar)
{
    std::vector<double> frames;
    PaintWatch watch;
    QCoreApplication::instance()->installEventFilter(&watch);
    for (int value = 0; value < bar.maximum();) {
        value = std::min(bar.maximum(), value + 3 * bar.singleStep());
        watch.painted = false;
        QElapsedTimer timer;
        timer.start();
        bar.setValue(value);
        frames.push_back(milliseconds_until_painted(watch, timer));
    }
    QCoreApplication::instance()->removeEventFilter(&watch);
    return frames;
}

// A row in the list's lower part, brought into view with the scroll bar as a user would drag it.
double click_until_drawn_on(brenx::ConfManager& panel, QScrollBar& bar)
{
    const int count = static_cast<int>(panel.config_names().size());
    const int index = count * 7 / 10;
    bar.setValue(static_cast<int>(static_cast<long long>(bar.maximum()) * index / std::max(1, count - 1)));
    QCoreApplication::processEvents();
    QWidget* row = panel.row(panel.config_names().at(index));
    if (row == nullptr) {
        return -1;
    }
    brenx::ToggleButton* toggle = brenx::ConfManager::switch_of(row);
    PaintWatch watch(toggle);
    toggle->installEventFilter(&watch);
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(toggle, Qt::LeftButton);
    const double milliseconds = milliseconds_until_painted(watch, timer);
    return toggle->isChecked() ? milliseconds : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    write_configurations(home.path() + "/.brenx", count);
    bench::IdleClient client;
    brenx::MainWindow window(client);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the window was not shown\n");
        return 1;
    }
    QTest::qWait(100); // the first frames and the sweep's diagnostics
    QScrollBar& bar = *window.findChild<QScrollArea*>("scroll_area")->verticalScrollBar();
    const std::vector<double> frames = scroll_top_to_bottom(bar);
    std::printf("frames %zu %.2f %.2f %.2f\n", frames.size(), at(frames, 0.5), at(frames, 0.95), at(frames, 1.0));
    std::printf("click_ms %.2f\n", click_until_drawn_on(*window.conf_manager, bar));
    return 0;
}
