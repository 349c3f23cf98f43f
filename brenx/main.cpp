/*
 * Starts the program in a fixed order: arguments, data folder, rights, then the application
 * object, the single-instance claim and the window. Each step before the window can end the start,
 * with a box for errors and silently when another copy takes over. Once the window exists, signals
 * from later starts and from the system are connected to it and the event loop runs until the
 * program quits.
 */
#include "brenx/busy_tunnel_client.h"
#include "brenx/core/command_line.h"
#include "brenx/core/data_folder.h"
#include "brenx/core/diagnostics.h"
#include "brenx/core/texts.h"
#include "brenx/core/ui_language.h"
#include "brenx/high_dpi.h"
#include "brenx/main_window.h"
#include "brenx/message_box.h"
#include "brenx/platform/elevation.h"
#include "brenx/platform/login_start.h"
#include "brenx/platform/system_signals.h"
#include "brenx/product.h"
#include "brenx/core/single_instance.h"

#include <QApplication>

#include <cstdio>

namespace {

void speak_system_language()
{
    // A failed load is only noted, since the program works with its Czech texts.
    if (!brenx::speak_system_language()) {
        brenx::diagnostic("The English translation could not be loaded: the texts stay as they are written.");
    }
}

// Said on standard error and in a box, since the Windows build has no console.
int report_and_end(int argc, char** argv, const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    // Qt allows one application object at a time, so this may be called only before main makes its
    // own.
    QApplication app(argc, argv);
    speak_system_language();
    brenx::MessageBox::critical(nullptr, brenx::texts::error_title(), text);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    brenx::harden_process();
    const bool is_restart = brenx::take_argument(argc, argv, brenx::ELEVATED_RESTART_ARGUMENT);
    const bool minimized = brenx::take_argument(argc, argv, brenx::MINIMIZED_ARGUMENT);
    brenx::answer_version_or_help(argc, argv);
    if (const brenx::CommandResult folder = brenx::ensure_data_folder(); !folder.ok) {
        return report_and_end(argc, argv, brenx::texts::no_data_folder(brenx::TMP_DIR(), folder.description));
    }
    switch (brenx::restart_elevated(is_restart, minimized)) {
    case brenx::Elevation::restarted:
        return 0;
    case brenx::Elevation::missing:
        return report_and_end(argc, argv, brenx::texts::no_administrator_rights());
    case brenx::Elevation::sufficient:
        break;
    }
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt 5 would otherwise close every window when the session ends, and the close asks a question.
    QGuiApplication::setFallbackSessionManagementEnabled(false);
#endif
    brenx::prepare_high_dpi();
    QApplication app(argc, argv);
    // Translators are installed into the application object, so it must exist; the window reads
    // its texts while it is built, so it must come later.
    speak_system_language();
    QGuiApplication::setDesktopFileName(QString::fromUtf8(brenx::product::APP_ID));
    brenx::SingleInstance instance;
    // Claimed before the window is made, because its constructor sweeps tunnels, and a second copy
    // must not do that to the running one.
    if (!instance.claim()) {
        return 0; // the running copy shows its window
    }
    const auto system_signals = brenx::watch_system_signals(brenx::diagnostic);
    // Declared before the window, which keeps using it, so that it is destroyed after the window.
    brenx::BusyTunnelClient client(brenx::make_tunnel_client());
    brenx::MainWindow window(client);
    window.end_program_on_close();
    QObject::connect(&instance, &brenx::SingleInstance::another_start, &window, &brenx::MainWindow::bring_to_front);
    QObject::connect(system_signals.get(), &brenx::SystemSignals::end_requested, &window,
                     &brenx::MainWindow::end_without_question);
    if (minimized) {
        // The window stays hidden unless the wait for a tray times out, which shows it.
        window.start_in_tray();
    } else {
        window.show();
    }
    return app.exec();
}
