#include "brenx/config_row.h"

#include "brenx/core/data_folder.h"
#include "brenx/core/texts.h"
#include "brenx/eliding_label.h"
#include "brenx/palette.h"
#include "brenx/pictures.h"
#include "brenx/toggle_button.h"

#include <QHBoxLayout>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace brenx {

ConfigRow::ConfigRow(int status_line_height, QWidget* parent)
    : QWidget(parent), status_line_height_(status_line_height)
{
    auto* row_layout = new QHBoxLayout();
    row_layout->setSpacing(5);
    row_layout->setContentsMargins(0, 0, 0, 0);

    toggle_ = new ToggleButton(40, 17);
    toggle_->setParent(this);
    // A file name is outside text: shown as it is, never as markup. A long one ends in "…" rather than
    // pushing the bin out of the row; the tooltip holds it whole.
    label_ = new ElidingLabel(this);
    label_->setTextFormat(Qt::PlainText);
    label_->setObjectName("config_label");

    bin_ = new QToolButton(this);
    bin_->setIcon(picture_icon("kos.svg"));
    bin_->setIconSize(QSize(15, 15));
    bin_->setObjectName("config_delete");
    connect(bin_, &QToolButton::clicked, this, [this] { Q_EMIT delete_asked(config_name_); });

    row_layout->addWidget(toggle_);
    row_layout->addWidget(label_);
    row_layout->addStretch();
    row_layout->addWidget(bin_);
    // Below it the running tunnel's state, a second line that only the running row gets; the others keep
    // its room empty.
    auto* lines = new QVBoxLayout(this);
    lines->setSpacing(0);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->addLayout(row_layout);
    reserve_status_line();
    // After the switch's own handler, which the switch connects first: the knob moves before the tunnel
    // is asked.
    connect(toggle_, &QCheckBox::stateChanged, this,
            [this](int state) { Q_EMIT switched(config_name_, state, toggle_); });

    setObjectName("config_row");
    setAttribute(Qt::WA_StyledBackground, true); // a plain widget paints a style sheet background only when asked
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ConfigRow::bind(const QString& config_name, bool on)
{
    config_name_ = config_name;
    const QString tunnel = base_name(config_name);
    toggle_->setAccessibleName(tunnel);
    toggle_->set_checked_at_once(on);
    label_->setText(tunnel);
    label_->setToolTip(Qt::convertFromPlainText(tunnel));
    label_->setAccessibleDescription(tunnel); // a screen reader would read the tooltip's markup
    bin_->setAccessibleName(texts::delete_tunnel(tunnel));
    bin_->setToolTip(Qt::convertFromPlainText(texts::delete_tunnel(tunnel)));
    bin_->setAccessibleDescription(texts::delete_tunnel(tunnel));
    show_line({}, false);
    show();
}

void ConfigRow::unbind()
{
    config_name_.clear();
    hide();
}

void ConfigRow::show_line(const QString& line, bool alert)
{
    if (line.isEmpty()) {
        if (status_ != nullptr) {
            delete status_;
            status_ = nullptr;
            reserve_status_line();
        }
        return;
    }
    if (status_ == nullptr) {
        status_ = add_status_line();
    }
    status_->setText(line);
    // The error colour, without a box: a silent server may answer again with the next handshake.
    status_->setStyleSheet(alert ? "color: " + palette::ALERT + ";" : QString());
}

// A second line in small type across the row, in the room every row keeps for it, so that no row moves
// under the pointer when a tunnel starts or stops.
QLabel* ConfigRow::add_status_line()
{
    auto* lines = static_cast<QVBoxLayout*>(layout());
    delete lines->takeAt(lines->count() - 1); // the room kept for it
    auto* status = new ElidingLabel(this);
    status->setObjectName("config_status");
    status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Of the room's height whatever its text: an arrow from a fallback font would make it taller.
    status->setFixedHeight(status_line_height_);
    lines->addWidget(status);
    status->show();
    return status;
}

void ConfigRow::reserve_status_line()
{
    static_cast<QVBoxLayout*>(layout())->addSpacing(status_line_height_);
}

} // namespace brenx
