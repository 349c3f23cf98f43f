#include "brenx/conf_manager.h"

#include "brenx/config_list.h"
#include "brenx/config_row.h"
#include "brenx/core/data_folder.h"
#include "brenx/core/diagnostics.h"
#include "brenx/core/start_checks.h"
#include "brenx/core/texts.h"
#include "brenx/core/tunnels.h"
#include "brenx/downloader.h"
#include "brenx/import_files.h"
#include "brenx/message_box.h"
#include "brenx/palette.h"
#include "brenx/product.h"
#include "brenx/toggle_button.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace brenx {

namespace {

QString panel_style()
{
    return QString(R"(
QWidget { background-color: %1; color: white; }
QScrollArea { border: none; }
QScrollBar:vertical { border: none; background: %2; width: 12px; margin: 0px 0px 0px 0px; }
QScrollBar::handle:vertical { background: %3; min-height: 20px; border-radius: 6px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { background: none; height: 0px; }
QScrollBar::sub-page:vertical, QScrollBar::add-page:vertical { background: none; }
)")
        .arg(palette::WINDOW, palette::SCROLL_TRACK, palette::SCROLL_HANDLE);
}

// The rows' look, given once for the whole list rather than as a sheet on every row widget, which would
// be parsed for each row. It sits on the scroll area, the rows' nearest ancestor with a sheet, since the
// nearest sheet wins over farther ones whatever the selectors. The bin's focus ring takes the room of the
// padding every part of a row has, so that the row keeps its height.
QString list_style()
{
    return QString(R"(
* { background-color: transparent; border: none; }
#config_row, #config_row * { background-color: %1; padding: 2px; border-radius: 5px; margin-bottom: 5px; }
QLabel#config_label { color: white; font-size: 14px; padding-left: 10px; }
QLabel#config_status { color: %2; font-size: 9px; padding: 0px 0px 0px 4px; margin-bottom: 0px; }
QToolButton#config_delete { background-color: transparent; border: %3px solid transparent; padding: 0px; }
QToolButton#config_delete:focus { border-color: %4; }
)")
        .arg(palette::ROW, palette::MUTED_TEXT, QString::number(palette::FOCUS_RING_WIDTH), palette::FOCUS_RING);
}

QPushButton* bottom_button(const QString& text, const QString& color, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFixedSize(90, 25);
    button->setStyleSheet(QString("QPushButton { background-color: %1; color: white; padding: 5px; border-radius: 5px; "
                                  "border: %2px solid %1; } QPushButton:focus { border-color: %3; }")
                              .arg(color, QString::number(palette::FOCUS_RING_WIDTH), palette::FOCUS_RING));
    return button;
}

} // namespace

ConfManager::ConfManager(Tunnels& tunnels, QWidget* parent) : QWidget(parent), tunnels_(tunnels)
{
    connect(&tunnels_, &Tunnels::changed, this, [this] {
        show_switches();
        show_running_status();
    });
    connect(&tunnels_.running_status(), &RunningStatus::changed, this, &ConfManager::show_running_status);
    initUI();
}

ConfManager::~ConfManager() = default;

void ConfManager::initUI()
{
    setStyleSheet(panel_style());
    layout = new QVBoxLayout(this);
    layout->setSpacing(5);
    layout->setContentsMargins(1, 1, 1, 1);

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setStyleSheet("color: " + palette::ALERT + "; background-color: " + palette::LIST + ";");
    separator->setFixedHeight(2);
    layout->addWidget(separator);

    auto* header = new QHBoxLayout();
    auto* header_label = new QLabel(texts::list_header(), this);
    header_label->setStyleSheet("font-size: 12px;");
    header->addWidget(header_label, 0, Qt::AlignCenter);
    layout->addLayout(header);

    auto* scroll_container = new QWidget(this);
    auto* container_layout = new QVBoxLayout(scroll_container);
    container_layout->setContentsMargins(0, 0, 0, 0);
    scroll_container->setStyleSheet("background-color: " + palette::LIST + "; border-radius: 1px;");
    scroll_area = new ConfigList(scroll_container);
    scroll_area->setObjectName("scroll_area");
    scroll_area->setWidgetResizable(true);
    scroll_area->setStyleSheet(list_style());
    scroll_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not a Tab stop of its own: Tab goes from row to row, and the area scrolls to the one with the focus.
    scroll_area->setFocusPolicy(Qt::NoFocus);
    connect(scroll_area, &ConfigList::row_bound, this, &ConfManager::show_bound_row);
    connect(scroll_area, &ConfigList::switched, this, &ConfManager::run_config);
    connect(scroll_area, &ConfigList::delete_asked, this, &ConfManager::delete_config);
    container_layout->addWidget(scroll_area);
    layout->addWidget(scroll_container);

    layout->addStretch();

    auto* bottom = new QHBoxLayout();
    bottom->setSpacing(5);
    add_button = bottom_button(texts::new_vpn(), palette::CONFIRM, this);
    add_button->setObjectName("add_button");
    exit_button = bottom_button(texts::exit(), palette::ALERT, this);
    exit_button->setObjectName("exit_button");
    connect(add_button, &QPushButton::clicked, this, &ConfManager::open_downloader);
    connect(exit_button, &QPushButton::clicked, this, &ConfManager::close_app);
    bottom->addStretch();
    bottom->addWidget(add_button);
    bottom->addStretch();
    bottom->addWidget(exit_button);
    bottom->addStretch();
    layout->addLayout(bottom);

    auto* version = new QLabel(texts::version_label(), this);
    version->setAlignment(Qt::AlignCenter);
    version->setStyleSheet("color: white; font-size: 10px; ");
    layout->addWidget(version);

    setFixedSize(240, 290);
    refresh_list();
}

QStringList ConfManager::config_names() const
{
    return scroll_area->names();
}

QWidget* ConfManager::row(const QString& config_name) const
{
    return scroll_area->row(config_name);
}

QWidget* ConfManager::scroll_to(const QString& config_name)
{
    return scroll_area->scroll_to(config_name);
}

ToggleButton* ConfManager::switch_of(QWidget* row)
{
    return row->findChild<ToggleButton*>();
}

void ConfManager::show_switches()
{
    for (ConfigRow* row : scroll_area->rows()) {
        ToggleButton* button = row->toggle();
        if (const bool on = tunnels_.is_on(row->config_name()); button->isChecked() != on) {
            button->set_checked_quietly(on);
        }
    }
}

void ConfManager::show_bound_row(ConfigRow* row)
{
    row->toggle()->set_checked_at_once(tunnels_.is_on(row->config_name()));
    if (isVisible() && !window()->isMinimized()) {
        show_status(row);
    }
}

// Only the rows whose configurations came or went change; the list is read for names alone.
void ConfManager::refresh_list()
{
    const ConfigListing listing = list_config_names();
    if (!listing.result.ok) {
        diagnostic("Cannot list the data folder " + TMP_DIR() + ": " + listing.result.description);
    }
    scroll_area->setFixedHeight(200); // before the names: the rows made are those that fit
    scroll_area->set_names(listing.names);
    chain_tab_stops();
    show_running_status();
}

// Tab goes through the rows in view in their order, each switch before its bin (the list chains a row it
// adds later after the one above it, and scrolls the next one into view), then to New VPN and Exit; the
// first switch is the first stop, so the window opens with the focus on it.
void ConfManager::chain_tab_stops()
{
    QWidget* previous = nullptr;
    const auto chain = [&previous](QWidget* next) {
        if (previous != nullptr) {
            setTabOrder(previous, next);
        }
        previous = next;
    };
    for (ConfigRow* row : scroll_area->rows()) {
        chain(row->toggle());
        chain(row->bin());
    }
    chain(add_button);
    chain(exit_button);
}

void ConfManager::delete_config(const QString& config_name)
{
    if (!MessageBox::question(this, texts::confirm_deletion_title(), texts::confirm_deletion(config_name))) {
        return;
    }
    if (!tunnels_.stop_before_delete(config_name, texts::file_kept(config_name))) {
        return;
    }
    QFile file(TMP_DIR() + config_name);
    if (!file.remove()) {
        MessageBox::critical(this, texts::error_title(), texts::deletion_failed(file.errorString()));
        return;
    }
    refresh_list();
}

void ConfManager::import_files(const QStringList& paths)
{
    if (import_configuration_files(this, paths, tunnels_.switched_on())) {
        refresh_list();
    }
}

void ConfManager::choose_files_to_import()
{
    const QStringList paths = MessageBox::choose_files(this, texts::import_title(), texts::import_filter());
    if (!paths.isEmpty()) {
        import_files(paths);
    }
}

Downloader& ConfManager::downloader()
{
    if (!downloader_) {
        downloader_ = std::make_unique<Downloader>();
        connect(downloader_.get(), &Downloader::downloaded, this, &ConfManager::refresh_list);
    }
    return *downloader_;
}

void ConfManager::open_downloader()
{
    Downloader& window = downloader();
    window.show();
    window.raise();
    window.activateWindow();
}

void ConfManager::close_app()
{
    window()->close();
}

bool ConfManager::is_config_valid(const QString& config_path, const QByteArray& bytes)
{
    return is_usable_configuration(config_path, bytes);
}

void ConfManager::run_config(const QString& config_name, int checked, ToggleButton* /*btn*/)
{
    if (checked != 0) {
        tunnels_.start_tunnel(config_name);
    } else {
        tunnels_.turn_off(config_name);
    }
    // A click sets its switch before the tunnel is asked: what runs in the end may differ.
    show_switches();
}

void ConfManager::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    chain_tab_stops(); // putting the panel into its window made its Tab order that of its widgets' making
    show_running_status();
}

void ConfManager::show_running_status()
{
    if (!isVisible() || window()->isMinimized()) {
        return;
    }
    for (ConfigRow* row : scroll_area->rows()) {
        show_status(row);
    }
}

void ConfManager::show_status(ConfigRow* row)
{
    const RunningStatus& status = tunnels_.running_status();
    const QString text = status.text();
    const QString& name = row->config_name();
    const QString stopping_line = tunnels_.stopping_line(name);
    const bool running = stopping_line.isEmpty() && name == status.config_name() && !text.isEmpty();
    const QString stopped_line = running ? QString() : tunnels_.stopped_line(name);
    const QString line = running ? text : stopping_line.isEmpty() ? stopped_line : stopping_line;
    ToggleButton* button = row->toggle();
    button->setToolTip(line);
    button->show_starting(running && status.is_starting());
    row->show_line(line, (running && status.server_silent()) || !stopped_line.isEmpty());
}

void ConfManager::stop_all_vpn()
{
    tunnels_.stop_all();
}

} // namespace brenx
