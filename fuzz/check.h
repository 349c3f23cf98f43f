#pragma once

// How a fuzz target reports a broken property: the property named on standard error, then abort(), which
// libFuzzer records as a crash and keeps the input for.

#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "breach: %s\n", what);
        std::abort();
    }
}

} // namespace fuzz
