#include "brenx/toggle_button.h"

#include "brenx/accessible_widgets.h"

#include <QPainter>
#include <QPropertyAnimation>
#include <QSignalBlocker>

namespace brenx {

ToggleButton::ToggleButton(int width, int height, const QString& inactiveColor, const QString& activeColor,
                           const QString& circleColor, QEasingCurve::Type animationCurve)
    : _inactive_color(inactiveColor),
      _active_color(activeColor),
      _circle_color(circleColor),
      _bg_color(inactiveColor),
      animation(new QPropertyAnimation(this, "circle_position", this))
{
    setFixedSize(width, height);
    setCursor(Qt::PointingHandCursor);
    // Focus comes from the keyboard only, so the focus ring below shows where Tab has landed, not where
    // the mouse last clicked.
    setFocusPolicy(Qt::TabFocus);
    install_accessible_widgets();
    animation->setEasingCurve(animationCurve);
    animation->setDuration(300);
    connect(this, &QCheckBox::stateChanged, this, &ToggleButton::start_transition);
}

void ToggleButton::set_checked_quietly(bool on)
{
    {
        const QSignalBlocker blocker(this);
        setChecked(on);
        // While a click is being handled, setChecked leaves publishing the state to the click, which
        // has already published its own: publish this one, with the signal blocked.
        checkStateSet();
    }
    start_transition(on ? Qt::Checked : Qt::Unchecked);
}

void ToggleButton::set_checked_at_once(bool on)
{
    {
        const QSignalBlocker blocker(this);
        setChecked(on);
    }
    animation->stop();
    _bg_color = on ? _active_color : _inactive_color;
    set_circle_position(knob_end(on));
}

int ToggleButton::knob_end(bool on) const
{
    return on ? width() - (height() - MARGIN) : MARGIN;
}

void ToggleButton::show_starting(bool starting)
{
    const QString color = !isChecked() ? _inactive_color : starting ? palette::STARTING : _active_color;
    if (_bg_color != color) {
        _bg_color = color;
        update();
    }
}

void ToggleButton::set_circle_position(int position)
{
    _circle_position = position;
    update();
}

void ToggleButton::start_transition(int value)
{
    // A running animation keeps its clock: start() below is then a no-op and the knob turns towards the
    // new end from wherever it is now.
    animation->setStartValue(_circle_position);
    animation->setEndValue(knob_end(value != 0));
    _bg_color = value != 0 ? _active_color : _inactive_color;
    update();
    animation->start();
}

bool ToggleButton::hitButton(const QPoint& pos) const
{
    return contentsRect().contains(pos);
}

void ToggleButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal radius = height() / 2.0;
    painter.setBrush(QColor(_bg_color));
    painter.drawRoundedRect(QRectF(0, 0, width(), height()), radius, radius);
    painter.setBrush(QColor(_circle_color));
    const int diameter = height() - 2 * MARGIN;
    painter.drawEllipse(_circle_position, MARGIN, diameter, diameter);
    if (hasFocus()) {
        // Along the track's edge, inside the switch, whose size is fixed.
        const qreal inset = palette::FOCUS_RING_WIDTH / 2.0;
        painter.setPen(QPen(QColor(palette::FOCUS_RING), palette::FOCUS_RING_WIDTH));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(inset, inset, width() - 2 * inset, height() - 2 * inset), radius - inset,
                                radius - inset);
    }
}

} // namespace brenx
