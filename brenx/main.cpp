#include "brenx/busy_tunnel_client.h"
#include "brenx/command_line.h"
#include "brenx/data_folder.h"
#include "brenx/main_window.h"
#include "brenx/message_box.h"
#include "brenx/platform/elevation.h"
#include "brenx/product.h"

#include <QApplication>

#include <cstdio>

namespace {

// Said on standard error and in a box, since the Windows build has no console.
int report_missing_data_folder(int argc, char** argv, const QString& error)
{
    const QString text = "BRENX cannot create its data folder " + brenx::TMP_DIR() + ": " + error;
    std::fprintf(stderr, "%s\n", qPrintable(text));
    QApplication app(argc, argv);
    brenx::MessageBox::critical(nullptr, "Error", text);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    brenx::answer_version_or_help(argc, argv);
    QString error;
    if (!brenx::ensure_data_folder(&error)) {
        return report_missing_data_folder(argc, argv, error);
    }
    if (brenx::restart_elevated()) {
        return 0;
    }
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt 5 would otherwise close every window when the session ends, and the close asks a question.
    QGuiApplication::setFallbackSessionManagementEnabled(false);
#endif
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QString::fromUtf8(brenx::product::APP_ID));
    brenx::BusyTunnelClient client(brenx::make_tunnel_client());
    brenx::MainWindow window(client);
    window.show();
    return app.exec();
}
