#pragma once

// One row of the configuration list: the switch, the tunnel's name, the bin, and below them the running
// tunnel's status line or the room kept for it. The list keeps only the rows in view and binds each to
// the configuration it shows at the moment; a row forwards its clicks with that configuration's name.

#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;

namespace brenx {

class ElidingLabel;
class ToggleButton;

class ConfigRow : public QWidget {
    Q_OBJECT

public:
    ConfigRow(int status_line_height, QWidget* parent);

    // The configuration file shown (with ".conf"); empty while the row shows none.
    const QString& config_name() const { return config_name_; }
    // Shows another configuration: its names, its switch in `on` at once and without a command, and no
    // status line.
    void bind(const QString& config_name, bool on);
    // Shows none, hidden.
    void unbind();

    ToggleButton* toggle() const { return toggle_; }
    QToolButton* bin() const { return bin_; }

    // The second line in small type; an empty one keeps only its room. `alert` paints it in the error colour.
    void show_line(const QString& line, bool alert);

Q_SIGNALS:
    void switched(const QString& config_name, int state, brenx::ToggleButton* toggle);
    void delete_asked(const QString& config_name);

private:
    QLabel* add_status_line();
    void reserve_status_line();

    QString config_name_;
    ToggleButton* toggle_ = nullptr;
    ElidingLabel* label_ = nullptr;
    QToolButton* bin_ = nullptr;
    QLabel* status_ = nullptr;
    const int status_line_height_;
};

} // namespace brenx
