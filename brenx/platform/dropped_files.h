#pragma once

// Files dropped on the window by the system's own means, where Qt's drag and drop does not reach: the
// Windows program runs elevated, and Windows keeps Explorer (unelevated) from dragging into it unless
// the window accepts dropped files itself and lets their messages through. Elsewhere Qt's drop events
// suffice and nothing is done.

#include <QObject>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace brenx {

// `native_window`: the window's system handle (QWidget::winId). Files arrive in `take` for as long as the
// returned object lives; where nothing is needed it is an object that does nothing.
std::unique_ptr<QObject> accept_dropped_files(quintptr native_window, std::function<void(const QStringList&)> take);

} // namespace brenx
