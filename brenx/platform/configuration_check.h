#pragma once

// What this platform's client refuses in a configuration beyond the program's validity rule: on Linux the
// tunnel helper's allow-list, which the helper applies again as root; on Windows what the client's own
// reading of the file refuses (it takes the settings it knows itself).

#include <string>
#include <string_view>

namespace vantrel {
class Vantrel;
}

namespace brenx {

// Throws tunnel::RuleError, or the model's own errors, naming the setting and its line and never a value,
// where the client would refuse `bytes`, which the model has read into `parsed`.
void require_client_accepts(vantrel::Vantrel& parsed, std::string_view bytes);

// A configuration file's bytes as this platform's client reads them, for the program to read the same
// text: on Windows a file in UTF-16 with a byte order mark becomes UTF-8, as the client's reading takes
// it (the file itself stays as it is); anything else, and everything on Linux, is left as it is.
std::string as_client_reads(std::string bytes);

} // namespace brenx
