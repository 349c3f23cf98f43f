#pragma once

// Diagnostic lines of background steps go to standard output, one line each; nothing is logged to a file.

#include <QString>

#include <functional>

namespace brenx {

// Writes `text` as one line: a text of several lines has its lines joined by " | ".
void diagnostic(const QString& text);

// Tests catch the lines instead of reading standard output; an empty sink restores standard output.
void set_diagnostic_sink(std::function<void(const QString&)> sink);

} // namespace brenx
