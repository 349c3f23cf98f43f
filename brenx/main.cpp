#include "brenx/busy_tunnel_client.h"
#include "brenx/data_folder.h"
#include "brenx/main_window.h"
#include "brenx/platform/elevation.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QString error;
    if (!brenx::ensure_data_folder(&error)) {
        std::fprintf(stderr, "BRENX cannot create its data folder %s: %s\n", qPrintable(brenx::TMP_DIR()),
                     qPrintable(error));
        return 1;
    }
    if (brenx::restart_elevated()) {
        return 0;
    }
    QApplication app(argc, argv);
    brenx::BusyTunnelClient client(brenx::make_tunnel_client());
    brenx::MainWindow window(client);
    window.show();
    return app.exec();
}
