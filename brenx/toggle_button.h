#pragma once

// The on/off switch of a configuration row: a pill-shaped track with a round knob that slides with a
// bouncing animation. Underneath it is a two-state check box, so it emits stateChanged on every change,
// whether clicked or set from code; its own handler is connected first and runs before any owner's.

#include "brenx/palette.h"

#include <QCheckBox>
#include <QEasingCurve>
#include <QString>

class QPropertyAnimation;

namespace brenx {

class ToggleButton : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(int circle_position READ circle_position WRITE set_circle_position)

public:
    explicit ToggleButton(int width = 50, int height = 25, const QString& inactiveColor = palette::ALERT,
                          const QString& activeColor = palette::ACTIVE, const QString& circleColor = palette::KNOB,
                          QEasingCurve::Type animationCurve = QEasingCurve::OutBounce);

    int circle_position() const { return _circle_position; }
    void set_circle_position(int position);

    // The track colours; `_bg_color` is the one painted, set by every state change and by show_starting.
    const QString _inactive_color;
    const QString _active_color;
    const QString _circle_color;
    QString _bg_color;

    QPropertyAnimation* animation;

    // Sets the state from code without emitting stateChanged, so no owner's handler runs, and slides the
    // knob and recolours the track as a change does. Also right inside the handler of a click, where a
    // state set otherwise stays unpublished and the next click would change nothing.
    void set_checked_quietly(bool on);

    // Sets the state from code without emitting stateChanged and without the animation: the knob stands
    // at its end at once, as a row that scrolls into view for another configuration shows it.
    void set_checked_at_once(bool on);

    // Shows a switch that is on as starting (the palette's starting colour) or as plainly on.
    void show_starting(bool starting);

public Q_SLOTS:
    void start_transition(int value);

protected:
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int MARGIN = 3;
    int knob_end(bool on) const;

    int _circle_position = MARGIN;
};

} // namespace brenx
