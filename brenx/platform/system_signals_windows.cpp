// Windows has neither of these signals: a log-out or shutdown reaches the program as messages to its
// windows, and a write beyond a limit fails as a write. Nothing is taken over here.

#include "brenx/platform/system_signals.h"

namespace brenx {

std::unique_ptr<SystemSignals> watch_system_signals(const std::function<void(const QString&)>& /*report*/)
{
    return std::make_unique<SystemSignals>();
}

} // namespace brenx
