// The main window as a keyboard and screen reader user meets it, for the AT-SPI run: three
// configurations ("broken" is none), over a client that runs nothing, and a local address that takes a
// download's connection and never answers, so a download runs until it is cancelled. Speaks the system's
// UI language, as the program does. Prints
// "port N" once it listens, then runs until its window is closed.
// Usage: keyboard_window   (HOME is pointed at a folder of its own)

#include "brenx/core/ui_language.h"
#include "brenx/main_window.h"
#include "support/fake_tunnel_client.h"
#include "support/home_dir.h"

#include <QApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (!brenx::speak_system_language()) {
        return 2;
    }
    test_support::HomeDir home;
    home.write("alpha.conf", test_support::VALID_CONFIG);
    home.write("beta.conf", test_support::VALID_CONFIG);
    home.write("broken.conf", "not a configuration\n");

    QTcpServer silent;
    if (!silent.listen(QHostAddress::LocalHost)) {
        return 2;
    }
    QObject::connect(&silent, &QTcpServer::newConnection, &silent, [&silent] {
        silent.nextPendingConnection()->setParent(&silent); // held open, never answered
    });
    std::printf("port %d\n", silent.serverPort());
    std::fflush(stdout);

    test_support::FakeTunnelClient client;
    brenx::MainWindow window(client);
    window.end_program_on_close();
    window.show();
    return app.exec();
}
