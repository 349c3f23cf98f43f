#include "brenx/platform/dropped_files.h"

namespace brenx {

// The window runs as the user who drags: Qt's drop events bring the files.
std::unique_ptr<QObject> accept_dropped_files(quintptr /*native_window*/, std::function<void(const QStringList&)> /*take*/)
{
    return std::make_unique<QObject>();
}

} // namespace brenx
