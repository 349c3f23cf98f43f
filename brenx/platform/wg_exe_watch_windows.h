#pragma once

#include "brenx/platform/status_watch.h"

#include <QString>

#include <memory>

namespace brenx {

// Every two seconds, `wg.exe show NAME latest-handshakes` and `wg.exe show NAME transfer`, each run
// without a console window and without blocking the window while it runs.
std::unique_ptr<StatusWatch> watch_with_wg_exe(const QString& wg_exe, const QString& tunnel_name);

} // namespace brenx
