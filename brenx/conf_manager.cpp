#include "brenx/conf_manager.h"

#include "brenx/core/data_folder.h"
#include "brenx/core/diagnostics.h"
#include "brenx/core/notice_kind.h"
#include "brenx/core/settings.h"
#include "brenx/core/start_checks.h"
#include "brenx/core/texts.h"
#include "brenx/downloader.h"
#include "brenx/eliding_label.h"
#include "brenx/import_files.h"
#include "brenx/message_box.h"
#include "brenx/own_running_tunnel.h"
#include "brenx/palette.h"
#include "brenx/pictures.h"
#include "brenx/platform/start_watch.h"
#include "brenx/platform/tunnel_client.h"
#include "brenx/product.h"
#include "brenx/toggle_button.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTextDocument>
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
// nearest sheet wins over farther ones whatever the selectors.
QString list_style()
{
    return QString(R"(
* { background-color: transparent; border: none; }
#config_row, #config_row * { background-color: %1; padding: 2px; border-radius: 5px; margin-bottom: 5px; }
QLabel#config_label { color: white; font-size: 14px; padding-left: 10px; }
QLabel#config_status { color: %2; font-size: 9px; padding: 0px 0px 0px 4px; margin-bottom: 0px; }
QToolButton#config_delete { background-color: transparent; }
)")
        .arg(palette::ROW, palette::MUTED_TEXT);
}

QPushButton* bottom_button(const QString& text, const QString& color, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFixedSize(90, 25);
    button->setStyleSheet("background-color: " + color + "; color: white; padding: 5px; border-radius: 5px;");
    return button;
}

} // namespace

ConfManager::ConfManager(TunnelClient& client, QWidget* parent)
    : QWidget(parent), running_status_(client), client_(client), notifier_([this] { return running_status_.clock(); })
{
    connect(&running_status_, &RunningStatus::changed, this, &ConfManager::show_running_status);
    connect_notices();
    initUI();
}

void ConfManager::connect_notices()
{
    connect(&running_status_, &RunningStatus::server_fell_silent, this, [this](const QString& config_name) {
        notifier_.notify(base_name(config_name), NoticeKind::server_silent);
    });
    connect(&running_status_, &RunningStatus::server_answers_again, this, [this](const QString& config_name) {
        notifier_.notify(base_name(config_name), NoticeKind::server_answers);
    });
    connect(&running_status_, &RunningStatus::gone, this, &ConfManager::show_tunnel_gone);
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
    auto* header_label = new QLabel("VPN LIST:     ", this);
    header_label->setStyleSheet("font-size: 12px;");
    header->addWidget(header_label, 0, Qt::AlignCenter);
    layout->addLayout(header);

    auto* scroll_container = new QWidget(this);
    auto* container_layout = new QVBoxLayout(scroll_container);
    container_layout->setContentsMargins(0, 0, 0, 0);
    scroll_container->setStyleSheet("background-color: " + palette::LIST + "; border-radius: 1px;");
    scroll_area = new QScrollArea(scroll_container);
    scroll_area->setObjectName("scroll_area");
    scroll_area->setWidgetResizable(true);
    scroll_area->setStyleSheet(list_style());
    scroll_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_content = new QWidget();
    scroll_layout = new QVBoxLayout(scroll_content);
    scroll_layout->setSpacing(5);
    scroll_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    scroll_area->setWidget(scroll_content);
    container_layout->addWidget(scroll_area);
    layout->addWidget(scroll_container);

    layout->addStretch();

    auto* bottom = new QHBoxLayout();
    bottom->setSpacing(5);
    add_button = bottom_button("New VPN", palette::CONFIRM, this);
    add_button->setObjectName("add_button");
    exit_button = bottom_button("Exit", palette::ALERT, this);
    exit_button->setObjectName("exit_button");
    connect(add_button, &QPushButton::clicked, this, &ConfManager::open_downloader);
    connect(exit_button, &QPushButton::clicked, this, &ConfManager::close_app);
    bottom->addStretch();
    bottom->addWidget(add_button);
    bottom->addStretch();
    bottom->addWidget(exit_button);
    bottom->addStretch();
    layout->addLayout(bottom);

    auto* version = new QLabel("BRENX v " + QString::fromUtf8(product::VERSION), this);
    version->setAlignment(Qt::AlignCenter);
    version->setStyleSheet("color: white; font-size: 10px; ");
    layout->addWidget(version);

    setFixedSize(240, 290);
    refresh_list();
}

void ConfManager::show_switched(ToggleButton* button, bool on)
{
    if (button) {
        button->set_checked_quietly(on);
        announce_switches();
    }
}

void ConfManager::announce_switches()
{
    Q_EMIT switches_changed(config_names(), names_switched_on());
}

QStringList ConfManager::config_names() const
{
    QStringList names;
    for (const auto& [name, row] : config_buttons) {
        names.append(name);
    }
    return names;
}

QWidget* ConfManager::row(const QString& config_name) const
{
    for (const auto& [name, row] : config_buttons) {
        if (name == config_name) {
            return row;
        }
    }
    return nullptr;
}

bool ConfManager::is_on(const QString& config_name) const
{
    const ToggleButton* button = switch_named(config_name);
    return button != nullptr && button->isChecked();
}

void ConfManager::click_switch(const QString& config_name)
{
    if (ToggleButton* button = switch_named(config_name)) {
        button->click();
    }
}

ToggleButton* ConfManager::switch_of(QWidget* row)
{
    return row->findChild<ToggleButton*>();
}

std::vector<std::pair<QString, QPointer<ToggleButton>>> ConfManager::row_switches() const
{
    std::vector<std::pair<QString, QPointer<ToggleButton>>> switches;
    for (const auto& [name, row] : config_buttons) {
        switches.emplace_back(name, switch_of(row));
    }
    return switches;
}

ToggleButton* ConfManager::switch_named(const QString& config_name) const
{
    QWidget* found = row(config_name);
    return found == nullptr ? nullptr : switch_of(found);
}

QStringList ConfManager::names_switched_on() const
{
    QStringList names;
    for (const auto& [name, button] : row_switches()) {
        if (button->isChecked()) {
            names.append(name);
        }
    }
    return names;
}

void ConfManager::refresh_list()
{
    // A rebuilt row whose tunnel was on comes back on, so the window keeps showing it and the exit sweep
    // still stops it.
    const QStringList switched_on = names_switched_on();
    for (const auto& [name, row] : config_buttons) {
        scroll_layout->removeWidget(row);
        row->hide();
        row->deleteLater(); // a row's own button may be what called us
    }
    config_buttons.clear();

    const ConfigListing listing = list_config_names();
    if (!listing.result.ok) {
        diagnostic("Cannot list the data folder " + TMP_DIR() + ": " + listing.result.description);
    }
    for (const QString& name : listing.names) {
        QWidget* row = build_row(name, switched_on.contains(name));
        config_buttons.emplace_back(name, row);
        scroll_layout->addWidget(row);
    }

    scroll_area->setFixedHeight(200);
    scroll_content->adjustSize();
    scroll_area->updateGeometry();
    adjustSize();
    show_running_status();
    announce_switches();
}

QWidget* ConfManager::build_row(const QString& config_name, bool on)
{
    // Built inside its styled parent: a row built elsewhere and moved in has its style worked out twice.
    auto* row = new QWidget(scroll_content);
    auto* row_layout = new QHBoxLayout();
    row_layout->setSpacing(5);
    row_layout->setContentsMargins(0, 0, 0, 0);
    const QString tunnel = base_name(config_name);

    auto* toggle = new ToggleButton(40, 17);
    toggle->setParent(row);
    toggle->setAccessibleName(tunnel);
    if (on) {
        toggle->setChecked(true); // before run_config is connected: no command is sent
    }
    // A file name is outside text: shown as it is, never as markup. A long one ends in "…" rather than
    // pushing the bin out of the row; the tooltip holds it whole.
    auto* label = new ElidingLabel(tunnel, row);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName("config_label");
    label->setToolTip(Qt::convertFromPlainText(tunnel));

    auto* delete_button = new QToolButton(row);
    delete_button->setIcon(picture_icon("kos.svg"));
    delete_button->setIconSize(QSize(15, 15));
    delete_button->setObjectName("config_delete");
    delete_button->setAccessibleName(texts::delete_tunnel(tunnel));
    delete_button->setToolTip(Qt::convertFromPlainText(texts::delete_tunnel(tunnel)));
    connect(delete_button, &QToolButton::clicked, this, [this, config_name] { delete_config(config_name); });

    row_layout->addWidget(toggle);
    row_layout->addWidget(label);
    row_layout->addStretch();
    row_layout->addWidget(delete_button);
    // Below it the running tunnel's state, a second line that only the running row gets; the others keep
    // its room empty.
    auto* lines = new QVBoxLayout(row);
    lines->setSpacing(0);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->addLayout(row_layout);
    reserve_status_line(row);
    connect(toggle, &QCheckBox::stateChanged, this, [this, config_name, toggle](int state) {
        run_config(config_name, state, toggle);
        announce_switches();
    });
    // Only the user's own click (or the tray's, which clicks it) turns a tunnel off for good: the stops of
    // Exit, of the session's end and of another tunnel coming on leave it to be reconnected.
    connect(toggle, &ToggleButton::turned_off_by_click, this, [config_name] { forget_last_tunnel(config_name); });

    row->setObjectName("config_row");
    row->setAttribute(Qt::WA_StyledBackground, true); // a plain widget paints a style sheet background only when asked
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return row;
}

void ConfManager::delete_config(const QString& config_name)
{
    if (!MessageBox::question(this, "Confirm deletion",
                              "Do you really want to delete the file? " + config_name + "?")) {
        return;
    }
    // A running tunnel is stopped before its file goes: without the file, nothing in the program could
    // stop it any more, so a failed stop keeps the file.
    for (const auto& [name, button] : row_switches()) {
        if (name == config_name && button && button->isChecked()
            && !stop_tunnel(config_name, button, texts::CLIENT_FAILURE, texts::file_kept(config_name))) {
            return;
        }
    }
    QFile file(TMP_DIR() + config_name);
    if (!file.remove()) {
        MessageBox::critical(this, texts::ERROR_TITLE, "Failed to delete file: " + file.errorString());
        return;
    }
    refresh_list();
}

void ConfManager::import_files(const QStringList& paths)
{
    if (import_configuration_files(this, paths, names_switched_on())) {
        refresh_list();
    }
}

void ConfManager::choose_files_to_import()
{
    const QStringList paths = MessageBox::choose_files(this, texts::IMPORT_TITLE, texts::IMPORT_FILTER);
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

bool ConfManager::passes_checks_before_start(const QString& config_name)
{
    if (const std::optional<Refusal> refusal = refusal_before_start(config_name)) {
        MessageBox::critical(this, refusal->title, refusal->text);
        return false;
    }
    return true;
}

void ConfManager::run_config(const QString& config_name, int checked, ToggleButton* btn)
{
    if (!stopped_config_.isEmpty()) {
        stopped_config_.clear();
        show_running_status();
    }
    if (checked != 0) {
        start_tunnel(config_name, btn);
    } else {
        stop_tunnel(config_name, btn, texts::CLIENT_FAILURE);
    }
}

void ConfManager::start_tunnel(const QString& config_name, ToggleButton* btn)
{
    // A message box runs its own event loop, during which the list may be rebuilt and this row deleted.
    const QPointer<ToggleButton> button(btn);
    const QString config_path = TMP_DIR() + config_name;

    // Whatever can be known without the client is checked before the running tunnel is stopped: a
    // refusal leaves that tunnel running.
    if (!passes_checks_before_start(config_name)) {
        show_switched(button, false);
        return;
    }

    // At most one tunnel runs: one that cannot be stopped keeps running, so this one does not start.
    for (const auto& [name, other] : row_switches()) {
        if (other && other != button && other->isChecked()
            && !stop_tunnel(name, other, QString::fromUtf8("Chyba při vypínání VPN ") + base_name(name) + ": ")) {
            show_switched(button, false);
            return;
        }
    }

    const CommandResult result = install_offering_to_stop_own(this, client_, config_path);
    if (!result.ok) {
        undo_install(config_name, button, result);
        return;
    }
    std::unique_ptr<StartWatch> watch = client_.watch_start(base_name(config_name));
    if (watch->finished()) {
        finish_start(config_name, watch->result());
        return;
    }
    // Until the client answers, the switch shows the tunnel coming up and can be turned off.
    start_watch_ = std::move(watch);
    starting_config_ = config_name;
    running_status_.starting(config_name);
    connect(start_watch_.get(), &StartWatch::ended, this, [this, config_name] {
        // The watch's answer is what calls us: the watch goes once that call has returned.
        StartWatch* answered = start_watch_.release();
        answered->disconnect(this);
        answered->deleteLater();
        starting_config_.clear();
        const CommandResult result = answered->result();
        finish_start(config_name, result);
    });
}

void ConfManager::finish_start(const QString& config_name, const CommandResult& result)
{
    if (result.ok) {
        running_status_.watch(config_name);
        remember_last_tunnel(config_name);
        return;
    }
    running_status_.stop();
    // The row may have been rebuilt while the tunnel was starting.
    undo_start(config_name, switch_named(config_name), result.description);
}

void ConfManager::undo_install(const QString& config_name, ToggleButton* btn, const CommandResult& result)
{
    // A reconnect at login may come before the desktop has started its polkit agent: one notice says
    // so, where a box would stand on a desktop nobody has looked at yet. Nothing was started to undo.
    if (result.no_authentication_agent && config_name == reconnecting_) {
        show_switched(btn, false);
        notifier_.notify(base_name(config_name), NoticeKind::no_authentication_agent);
        return;
    }
    undo_start(config_name, btn, result.description);
}

void ConfManager::undo_start(const QString& config_name, ToggleButton* btn, const QString& description)
{
    const QPointer<ToggleButton> button(btn);
    MessageBox::critical(this, texts::CHYBA_TITLE, texts::CLIENT_FAILURE + description);
    show_switched(button, false);
    // Only a tunnel that the failed start left behind needs removing; uninstalling one that is not
    // there would fail with a box of its own.
    if (client_.service_exists(base_name(config_name))) {
        stop_tunnel(config_name, button, texts::CLIENT_FAILURE);
    }
}

void ConfManager::abandon_start(const QString& config_name)
{
    if (starting_config_ == config_name) {
        start_watch_.reset(); // its wait ends within one look at the client
        starting_config_.clear();
    }
}

bool ConfManager::stop_tunnel(const QString& config_name, ToggleButton* btn, const QString& headline,
                              const QString& consequence)
{
    const QPointer<ToggleButton> button(btn);
    const QString tunnel = base_name(config_name);
    show_switched(button, false);
    stop_watching(config_name);
    const CommandResult result = client_.uninstall(tunnel);
    if (result.ok) {
        return true;
    }
    QString text = headline + result.description;
    if (!consequence.isEmpty()) {
        text += "\n" + consequence;
    }
    MessageBox::critical(this, texts::CHYBA_TITLE, text);
    // The switches are the program's record of what runs: one that still runs stays on, so that the
    // exit sweep stops it.
    const bool still_runs = client_.service_exists(tunnel);
    show_switched(button, still_runs);
    if (still_runs) {
        running_status_.watch(config_name);
    }
    return false;
}

void ConfManager::stop_watching(const QString& config_name)
{
    abandon_start(config_name);
    if (running_status_.config_name() == config_name) {
        running_status_.stop();
    }
}

void ConfManager::show_tunnel_gone(const QString& config_name, const QString& why)
{
    stopped_config_ = config_name;
    stopped_line_ = texts::tunnel_stopped_line(why);
    show_switched(switch_named(config_name), false);
    running_status_.stop();
    notifier_.notify(base_name(config_name), NoticeKind::tunnel_stopped, why);
    remove_leftover(base_name(config_name));
}

// On Windows a stopped tunnel's service stays installed until it is removed; on Linux nothing is left.
void ConfManager::remove_leftover(const QString& tunnel)
{
    if (!client_.service_exists(tunnel)) {
        return;
    }
    const CommandResult removed = client_.uninstall(tunnel);
    if (!removed.ok) {
        diagnostic("Removing the stopped tunnel " + tunnel + " failed: " + removed.description);
    }
}

void ConfManager::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    show_running_status();
}

void ConfManager::show_running_status()
{
    if (!isVisible() || window()->isMinimized()) {
        return;
    }
    const QString text = running_status_.text();
    const bool silent = running_status_.server_silent();
    for (const auto& [name, row] : config_buttons) {
        const bool running = name == running_status_.config_name() && !text.isEmpty();
        const bool stopped = !running && name == stopped_config_;
        const QString line = running ? text : stopped ? stopped_line_ : QString();
        ToggleButton* button = switch_of(row);
        button->setToolTip(line);
        button->show_starting(running && running_status_.is_starting());
        auto* status = row->findChild<QLabel*>("config_status");
        if (line.isEmpty()) {
            if (status != nullptr) {
                delete status;
                reserve_status_line(row);
            }
            continue;
        }
        if (status == nullptr) {
            status = add_status_line(row);
        }
        status->setText(line);
        // The error colour, without a box: a silent server may answer again with the next handshake.
        status->setStyleSheet((running && silent) || stopped ? "color: " + palette::ALERT + ";" : QString());
    }
}

// A second line in small type across the row, in the room every row keeps for it, so that no row moves
// under the pointer when a tunnel starts or stops. Made only for the running row: a label in every row
// made a long list slower to build.
QLabel* ConfManager::add_status_line(QWidget* row)
{
    auto* lines = static_cast<QVBoxLayout*>(row->layout());
    delete lines->takeAt(lines->count() - 1); // the room kept for it
    auto* status = new ElidingLabel(row);
    status->setObjectName("config_status");
    status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Of the room's height whatever its text: an arrow from a fallback font would make it taller.
    status->setFixedHeight(status_line_height());
    lines->addWidget(status);
    status->show();
    return status;
}

void ConfManager::reserve_status_line(QWidget* row)
{
    static_cast<QVBoxLayout*>(row->layout())->addSpacing(status_line_height());
}

// Measured on one label styled as the list styles it, once: its font comes from the list's style.
int ConfManager::status_line_height()
{
    if (status_line_height_ == 0) {
        ElidingLabel sample("0", scroll_content);
        sample.setObjectName("config_status");
        sample.ensurePolished();
        status_line_height_ = sample.sizeHint().height();
    }
    return status_line_height_;
}

void ConfManager::end_session()
{
    for (const auto& [name, button] : row_switches()) {
        if (button && button->isChecked()) {
            stop_watching(name);
            client_.send_uninstall(base_name(name));
            show_switched(button, false);
        }
    }
    running_status_.stop();
}

void ConfManager::reconnect_last_tunnel()
{
    const Settings settings = load_settings();
    if (!settings.reconnect_last_tunnel || settings.last_tunnel.isEmpty()) {
        return;
    }
    if (row(settings.last_tunnel) == nullptr) {
        forget_last_tunnel(settings.last_tunnel);
        return;
    }
    if (!is_on(settings.last_tunnel)) {
        reconnecting_ = settings.last_tunnel;
        click_switch(settings.last_tunnel);
        reconnecting_.clear();
    }
}

namespace {

void save_last_tunnel(const std::function<void(QString&)>& change)
{
    if (const CommandResult saved = change_settings([&change](Settings& settings) { change(settings.last_tunnel); });
        !saved.ok) {
        diagnostic("Cannot remember the last tunnel in " + TMP_DIR() + SETTINGS_FILE_NAME + ": " + saved.description);
    }
}

} // namespace

void ConfManager::remember_last_tunnel(const QString& config_name)
{
    save_last_tunnel([&config_name](QString& last) { last = config_name; });
}

void ConfManager::forget_last_tunnel(const QString& config_name)
{
    save_last_tunnel([&config_name](QString& last) {
        if (last == config_name) {
            last.clear();
        }
    });
}

void ConfManager::stop_all_vpn()
{
    for (const auto& [name, button] : row_switches()) {
        if (!button || !button->isChecked()) {
            continue;
        }
        const QString tunnel = base_name(name);
        stop_watching(name);
        if (client_.service_exists(tunnel)) {
            const CommandResult elevated = client_.elevated_uninstall(tunnel);
            if (!elevated.ok) {
                diagnostic(QString::fromUtf8("Chyba při vypínání VPN ") + tunnel + ": " + elevated.description);
            }
            // Uninstalling a tunnel the elevated uninstall has removed would only fail.
            if (!client_.service_exists(tunnel)) {
                show_switched(button, false);
                continue;
            }
        }
        button->setChecked(false); // runs the uninstall through run_config and waits for it
    }
}

} // namespace brenx
