#include "brenx/main_window.h"

#include "brenx/box_prompts.h"
#include "brenx/conf_manager.h"
#include "brenx/core/own_tunnel_sweep.h"
#include "brenx/core/texts.h"
#include "brenx/core/tunnels.h"
#include "brenx/message_box.h"
#include "brenx/option_actions.h"
#include "brenx/palette.h"
#include "brenx/platform/dropped_files.h"
#include "brenx/platform/session_end.h"
#include "brenx/platform/tunnel_client.h"
#include "brenx/product.h"
#include "brenx/title_bar.h"
#include "brenx/tray.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>

namespace brenx {

MainWindow::MainWindow(TunnelClient& client, QWidget* parent)
    : QMainWindow(parent), prompts_(std::make_unique<BoxPrompts>(this)),
      tunnels_(std::make_unique<Tunnels>(client, *prompts_))
{
    // The panel is built inside its styled parent: built elsewhere and moved in, every one of its
    // widgets would have its style worked out twice.
    auto* central = new QWidget(this);
    central->setStyleSheet("QWidget { background-color: " + palette::WINDOW + "; border-radius: 10px; color: white; }");
    conf_manager = new ConfManager(*tunnels_, central);

    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(texts::window_title());

    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    title_bar = new TitleBar(this);
    layout->addWidget(title_bar);
    layout->addWidget(conf_manager);
    setCentralWidget(central);

    setFixedSize(240, 350);
    connect(title_bar, &TitleBar::import_requested, conf_manager, &ConfManager::choose_files_to_import);
    add_options_to_title_bar();
    setAcceptDrops(true);
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &MainWindow::end_session);
    stop_brenx_tunnels();
    // Once the event loop runs, so that its boxes can show.
    QMetaObject::invokeMethod(tunnels_.get(), &Tunnels::reconnect_last_tunnel, Qt::QueuedConnection);
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        add_tray();
    }
}

// The tray and the panel show the tunnels' state: they go before it.
MainWindow::~MainWindow()
{
    tray.reset();
    delete centralWidget();
}

// Living in the tray the window was never shown, so Qt would not count its close as the last window's,
// and Qt 5 would count a box closed meanwhile.
void MainWindow::end_program_on_close()
{
    QApplication::setQuitOnLastWindowClosed(false);
    connect(this, &MainWindow::closed, qApp, &QCoreApplication::quit);
}

void MainWindow::add_options_to_title_bar()
{
    options = std::make_unique<OptionActions>(this);
    auto* separator = new QAction(title_bar);
    separator->setSeparator(true);
    title_bar->addAction(separator);
    title_bar->addActions(options->actions());
    connect(title_bar, &TitleBar::context_menu_opening, options.get(), &OptionActions::refresh);
}

void MainWindow::stop_brenx_tunnels()
{
    tunnels_->sweep_at_start();
}

ConfigListing MainWindow::get_brenx_configs()
{
    return own_tunnel_names();
}

void MainWindow::stop_vpn(const QString& vpn_name)
{
    tunnels_->stop_vpn(vpn_name);
}

void MainWindow::end_session()
{
    if (!tunnels_->switched_on().isEmpty()) {
        hold_session_end(winId(), texts::stopping_at_session_end());
        tunnels_->end_session();
    }
}

void MainWindow::add_tray()
{
    if (!tray) {
        tray = std::make_unique<Tray>(*this, *conf_manager, *tunnels_, *options);
        tray->icon.show();
    }
}

void MainWindow::start_in_tray(std::unique_ptr<TrayWait> wait)
{
    TrayWait* waiting = wait.release();
    waiting->setParent(this);
    connect(waiting, &TrayWait::tray_appeared, this, &MainWindow::add_tray);
    connect(waiting, &TrayWait::timed_out, this, &MainWindow::show);
    connect(waiting, &TrayWait::tray_appeared, waiting, &QObject::deleteLater);
    connect(waiting, &TrayWait::timed_out, waiting, &QObject::deleteLater);
    waiting->start();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!ending_) {
        if (!MessageBox::question(this, texts::confirmation_title(), texts::close_question())) {
            event->ignore();
            return;
        }
        conf_manager->stop_all_vpn();
    }
    event->accept();
    Q_EMIT closed();
}

namespace {

// The local files of a drag, or nothing when it carries anything else.
QStringList local_files(const QMimeData* data)
{
    QStringList paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) {
            return {};
        }
        paths.append(url.toLocalFile());
    }
    return paths;
}

} // namespace

// The system's own delivery of dropped files needs the native window, there once the window shows.
void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!dropped_files_) {
        dropped_files_ = accept_dropped_files(winId(), [this](const QStringList& paths) { conf_manager->import_files(paths); });
    }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!local_files(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QStringList paths = local_files(event->mimeData());
    if (paths.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    conf_manager->import_files(paths);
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
