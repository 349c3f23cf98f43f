#pragma once

// Diagnostic lines of background steps go to standard output, one line each, and to the log file
// brenx.log in the data folder, with the date and time: the Windows program has no console. The log holds
// at most about 1 MiB; then it becomes brenx.log.1, replacing the older one. Key-shaped text is hidden in
// both.

#include <QString>

#include <functional>

namespace brenx {

inline constexpr qint64 LOG_FILE_LIMIT = 1024 * 1024;

// Writes `text` as one line: a text of several lines has its lines joined by " | ".
void diagnostic(const QString& text);

// Tests catch the lines instead of reading standard output; an empty sink restores standard output. The
// log file is written either way.
void set_diagnostic_sink(std::function<void(const QString&)> sink);

} // namespace brenx
