#include "brenx/main_window.h"

#include "brenx/conf_manager.h"
#include "brenx/data_folder.h"
#include "brenx/diagnostics.h"
#include "brenx/message_box.h"
#include "brenx/platform/session_end.h"
#include "brenx/platform/tunnel_client.h"
#include "brenx/product.h"
#include "brenx/title_bar.h"
#include "brenx/tray.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QVBoxLayout>

namespace brenx {

namespace {

void write_sweep_error(const QString& description)
{
    diagnostic(QString::fromUtf8("Chyba při kontrole běžících VPN: ") + description);
}

// The files' full paths, as the client knows them.
QStringList config_paths(const QStringList& tunnel_names)
{
    QStringList paths;
    for (const QString& name : tunnel_names) {
        paths.append(TMP_DIR() + name + ".conf");
    }
    return paths;
}

} // namespace

MainWindow::MainWindow(TunnelClient& client, QWidget* parent) : QMainWindow(parent), client_(client)
{
    // The panel is built inside its styled parent: built elsewhere and moved in, every one of its
    // widgets would have its style worked out twice.
    auto* central = new QWidget(this);
    central->setStyleSheet("QWidget { background-color: #232526; border-radius: 10px; color: white; }");
    conf_manager = new ConfManager(client_, central);

    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle("BRENX v" + QString::fromUtf8(product::VERSION));

    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    title_bar = new TitleBar(this);
    layout->addWidget(title_bar);
    layout->addWidget(conf_manager);
    setCentralWidget(central);

    setFixedSize(240, 350);
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &MainWindow::end_session);
    stop_brenx_tunnels();
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tray = std::make_unique<Tray>(*this);
        tray->icon.show();
    }
}

MainWindow::~MainWindow() = default;

void MainWindow::stop_brenx_tunnels()
{
    try {
        // Only the configurations' own tunnels are asked about.
        QString folder_error;
        const QStringList own = get_brenx_configs(&folder_error);
        const CommandResult running = client_.list_running(config_paths(own));
        if (!running.ok) {
            diagnostic(QString::fromUtf8("Chyba při získávání seznamu běžících VPN tunelů."));
            return;
        }
        const QStringList names =
            running.output.simplified().split(' ', Qt::SkipEmptyParts);
        if (names.isEmpty()) {
            diagnostic(QString::fromUtf8("Žádné běžící VPN tunely nenalezeny."));
            return;
        }
        QStringList quoted;
        for (const QString& name : names) {
            quoted.append("'" + name + "'");
        }
        diagnostic(QString::fromUtf8("Běžící VPN tunely: ") + "[" + quoted.join(", ") + "]");
        if (!folder_error.isEmpty()) {
            write_sweep_error(TMP_DIR() + ": " + folder_error);
            return;
        }
        for (const QString& name : names) {
            if (own.contains(name)) {
                stop_vpn(name);
            }
        }
    } catch (const std::exception& error) {
        write_sweep_error(QString::fromUtf8(error.what()));
    }
}

QStringList MainWindow::get_brenx_configs(QString* error)
{
    if (!QFileInfo::exists(QDir::cleanPath(TMP_DIR()))) {
        return {}; // no folder, no configurations: nothing of the program's can run
    }
    QStringList names;
    for (const QString& file_name : list_config_names(error)) {
        names.append(base_name(file_name));
    }
    return names;
}

void MainWindow::stop_vpn(const QString& vpn_name)
{
    const CommandResult result = client_.uninstall(vpn_name);
    if (result.ok) {
        diagnostic("VPN tunel " + vpn_name + " byl vypnut.");
    } else {
        diagnostic(QString::fromUtf8("Chyba při vypínání VPN ") + vpn_name + ": " + result.description);
    }
}

void MainWindow::end_session()
{
    if (conf_manager->any_switched_on()) {
        hold_session_end(*this, "Stopping the VPN tunnel");
        conf_manager->end_session();
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (ending_) {
        event->accept();
        return;
    }
    if (!MessageBox::question(this, "Confirmation", "You really want to close the app and end the active VPN?")) {
        event->ignore();
        return;
    }
    conf_manager->stop_all_vpn();
    event->accept();
}

void MainWindow::end_without_question()
{
    if (ending_) {
        return; // a second signal while the first one's stop runs
    }
    ending_ = true;
    conf_manager->stop_all_vpn();
    close();
    QCoreApplication::quit();
}

void MainWindow::bring_to_front()
{
    showNormal();
    raise();
    activateWindow();
}

} // namespace brenx
