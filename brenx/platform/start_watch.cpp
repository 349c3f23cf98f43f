/*
 * Keeps a start's answer before announcing it; finished_with emits before anyone can connect, so
 * finished() must be asked.
 */
#include "brenx/platform/start_watch.h"

namespace brenx {

std::unique_ptr<StartWatch> StartWatch::finished_with(const CommandResult& result)
{
    auto watch = std::make_unique<StartWatch>();
    watch->finish(result);
    return watch;
}

void StartWatch::finish(const CommandResult& result)
{
    finished_ = true;
    result_ = result;
    Q_EMIT ended();
}

} // namespace brenx
