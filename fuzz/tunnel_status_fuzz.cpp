// Feeds arbitrary bytes to the reading of a running tunnel's status: the output of `wg show NAME
// latest-handshakes` and `wg show NAME transfer`, which a root tool prints, and the helper's status line
// the window reads. Aborts when a status that was read does not come back through the status line as the
// same status, or when wg's output gives a handshake before the epoch (the latest of its peers, or none).

#include "fuzz/check.h"
#include "tunnel/status.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

namespace {

using fuzz::check;
using namespace brenx::tunnel;

void check_round_trip(const TunnelStatus& status)
{
    check(parse_status_line(status_line(status)) == status, "a status line reads back as another status");
}

} // namespace

// The input is the handshakes' output, the transfer output and a status line, the first two each ended
// by a backslash and a blank (FuzzedDataProvider's rule, so seeds stay readable).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const std::string handshakes = in.ConsumeRandomLengthString();
    const std::string transfer = in.ConsumeRandomLengthString();
    const std::string line = in.ConsumeRemainingBytesAsString();
    if (const auto status = parse_wg_show(handshakes, transfer)) {
        check(status->latest_handshake >= 0, "wg's output gave a handshake before the epoch");
        check_round_trip(*status);
    }
    if (const auto status = parse_status_line(line)) {
        check_round_trip(*status);
    }
    return 0;
}
