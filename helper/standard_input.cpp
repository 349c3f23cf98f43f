/*
 * Both readers turn their time limit into a fixed point on the steady clock, then poll before each
 * read so that the read does not block past it. One collects the whole input; the other uses the
 * wait as a timer that ends early when the input closes.
 */
#include "helper/standard_input.h"

#include "helper/failure.h"
#include "helper/settings.h"

#include <chrono>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace brenx::helper {

namespace {

using Clock = std::chrono::steady_clock;
using tunnel::helper_exit::refused;
using tunnel::helper_exit::system_error;

int milliseconds_until(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Held at 0 once the deadline has passed, since poll takes a negative timeout as no limit at
    // all.
    return left > 0 ? static_cast<int>(left) : 0;
}

bool readable_before(Clock::time_point deadline)
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    // A hang-up or an error also makes poll return more than 0; the read that follows then tells
    // which it is.
    return ::poll(&input, 1, milliseconds_until(deadline)) > 0;
}

} // namespace

std::string read_input(std::size_t limit)
{
    // One deadline covers all chunks, so sending a byte at a time gains no extra time.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(INPUT_TIME_LIMIT_MS);
    std::string bytes;
    char chunk[8192];
    for (;;) {
        if (!readable_before(deadline)) {
            throw Failure(refused, "the configuration did not arrive within "
                                       + std::to_string(INPUT_TIME_LIMIT_MS / 1000) + " seconds");
        }
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n == 0) {
            return bytes;
        }
        if (n < 0) {
            throw Failure(system_error, "cannot read the configuration");
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
        // Checked after each chunk, so the text outgrows the limit by at most 8192 bytes before it
        // is refused. Input of exactly the limit passes.
        if (bytes.size() > limit) {
            throw Failure(refused, "the configuration is larger than " + std::to_string(limit) + " bytes");
        }
    }
}

bool input_closed_during(int milliseconds)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    if (readable_before(deadline)) {
        char discarded[256];
        // A failed read counts as closed too, so a broken input ends the watch.
        if (::read(STDIN_FILENO, discarded, sizeof discarded) <= 0) {
            return true;
        }
        // Input that keeps coming would otherwise end every wait at once: the rest of the interval passes
        // without looking.
        std::this_thread::sleep_until(deadline);
    }
    return false;
}

} // namespace brenx::helper
