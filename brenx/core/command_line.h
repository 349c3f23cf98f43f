#pragma once

// The program's own options, --version and --help. Every other argument is left to Qt (-platform, -style
// and the like), so nothing here rejects an option it does not know.

namespace brenx {

// Answers --version or --help (also -v, -h) on a core application of its own, before the data folder,
// the elevation or a window is made, and then ends the process with status 0. Returns when neither is
// given, with that core application gone again, so the caller may make its own.
void answer_version_or_help(int argc, char** argv);

// Removes every copy of `argument` from the arguments, so that neither Qt nor the options see it; true
// when there was one.
bool take_argument(int& argc, char** argv, const char* argument);

} // namespace brenx
