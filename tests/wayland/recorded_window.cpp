// The main window as a user meets it, over a client that runs nothing: two configurations, alpha and
// beta, and every command the client gets appended to RECORD, one a line, as it comes. For runs where a
// real window system and pointer drive the window (wayland_run.sh).
// Usage: recorded_window RECORD   (HOME is pointed at a folder of its own)

#include "brenx/main_window.h"
#include "support/fake_tunnel_client.h"
#include "support/home_dir.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        return 2;
    }
    test_support::HomeDir home;
    home.write("alpha.conf", test_support::VALID_CONFIG);
    home.write("beta.conf", test_support::VALID_CONFIG);
    test_support::FakeTunnelClient client;
    brenx::MainWindow window(client);
    QFile record(QString::fromLocal8Bit(argv[1]));
    if (!record.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        return 2;
    }
    qsizetype written = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (; written < client.commands.size(); ++written) {
            record.write(client.commands.at(written).toUtf8() + '\n');
        }
    });
    poll.start(50);
    window.show();
    return app.exec();
}
