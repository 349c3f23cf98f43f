#pragma once

#include "brenx/platform/start_watch.h"

#include <QString>

namespace brenx {

// Waits on a thread of its own until the client's service of a tunnel just installed runs, or has failed
// to start; the answer comes on the thread that made the watch.
std::unique_ptr<StartWatch> watch_service_start(const QString& tunnel_name);

} // namespace brenx
