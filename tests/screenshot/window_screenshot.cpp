// Renders the main window as a user sees it with a tunnel running, into a PNG file: four configurations,
// "office2" switched on and its status shown, over a client that runs nothing.
// Usage: window_screenshot OUTPUT.png   (HOME is pointed at a folder of its own)

#include "brenx/conf_manager.h"
#include "brenx/core/tunnels.h"
#include "brenx/main_window.h"
#include "brenx/toggle_button.h"
#include "support/fake_tunnel_client.h"
#include "support/home_dir.h"

#include <QApplication>
#include <QDateTime>
#include <QPixmap>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        return 2;
    }
    test_support::HomeDir home;
    for (const char* name : {"home.conf", "office2.conf", "office10.conf", "praha.conf"}) {
        home.write(name, test_support::VALID_CONFIG);
    }
    test_support::FakeTunnelClient client;
    brenx::MainWindow window(client);
    window.show();
    window.tunnels().start_tunnel("office2.conf");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    client.watch->emit_sample({now - 7, 1363149, 266240});
    // Let the knob's animation end and the rows settle before the picture is taken.
    QTimer::singleShot(600, &app, [&] {
        app.exit(window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1);
    });
    return app.exec();
}
