#pragma once

// Diagnostic lines of background steps go to standard output, one line each; nothing is logged to a file.

#include <QString>

#include <functional>

namespace brenx {

void diagnostic(const QString& line);

// Tests catch the lines instead of reading standard output; an empty sink restores standard output.
void set_diagnostic_sink(std::function<void(const QString&)> sink);

} // namespace brenx
