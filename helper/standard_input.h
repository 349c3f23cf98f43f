#pragma once

// The helper's standard input, which the caller holds: read within a time limit, so that a caller who
// never writes or never closes it cannot keep root processes waiting.

#include <string>

namespace brenx::helper {

// Everything up to the end of input: at most `limit` bytes, within INPUT_TIME_LIMIT_MS in all. Throws a
// Failure when the input is larger, slower or unreadable.
std::string read_input(std::size_t limit);

// Waits one interval of `milliseconds` whatever arrives on standard input (what does is thrown away).
// True once the input has closed: the window has gone.
bool input_closed_during(int milliseconds);

} // namespace brenx::helper
