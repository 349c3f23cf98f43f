/*
 * Filters the events of the whole application from construction to destruction and drops user
 * input not meant for the allowed widget, which must outlive the blocker.
 */
#include "brenx/input_blocker.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace brenx {

namespace {

bool is_user_input(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
        return true;
    case QEvent::Close:
        // A close the window system asks for is input; one made by the program's own close()
        // passes.
        return event->spontaneous();
    default:
        return false;
    }
}

} // namespace

InputBlocker::InputBlocker(QWidget* allowed) : allowed_(allowed)
{
    qApp->installEventFilter(this);
}

InputBlocker::~InputBlocker()
{
    qApp->removeEventFilter(this);
}

bool InputBlocker::eventFilter(QObject* watched, QEvent* event)
{
    if (!is_user_input(event)) {
        return false;
    }
    // Input reaches a widget through its window first.
    if (watched->isWindowType()) {
        // The allowed widget's window must let input through; a click on its other widgets is
        // stopped by the test below.
        return watched != static_cast<QObject*>(allowed_->window()->windowHandle());
    }
    return watched->isWidgetType() && watched != allowed_;
}

} // namespace brenx
