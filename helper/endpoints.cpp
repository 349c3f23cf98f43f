/*
 * Replaces endpoint names by addresses, in place. The names are collected with pointers back into
 * the configuration, a forked child looks them up and writes one line for each to a pipe, and the
 * parent reads until the pipe closes or a deadline passes. Lines are matched to endpoints by
 * position alone, so both sides must walk the same list in the same order.
 */
#include "helper/endpoints.h"

#include "helper/failure.h"
#include "helper/settings.h"
#include "tunnel/values.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <netdb.h>
#include <optional>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace brenx::helper {

namespace {

using tunnel::helper_exit::tunnel_failed;
using Clock = std::chrono::steady_clock;

// With a one-second pause before each retry, the tries add at most four seconds of waiting to the
// lookups themselves.
constexpr int RESOLUTION_TRIES = 5;

struct Endpoint {
    // Points into the caller's configuration: its sections, settings and items must not be added
    // or removed while this is in use.
    std::string* item; // "host:port" in the configuration
    std::string host;
    std::string port;
};

std::vector<Endpoint> named_endpoints(tunnel::CheckedConfiguration& configuration)
{
    std::vector<Endpoint> endpoints;
    for (tunnel::Section& section : configuration) {
        for (tunnel::Setting& setting : section.settings) {
            // A leading bracket marks an IPv6 address, which needs no lookup.
            if (setting.key != "Endpoint" || setting.items.empty() || setting.items.front().starts_with('[')) {
                continue;
            }
            std::string& item = setting.items.front();
            // "vpn.example.org:51820" splits into the host "vpn.example.org" and the port "51820".
            const std::size_t colon = item.rfind(':');
            std::string host = item.substr(0, colon);
            if (!tunnel::is_ipv4_address(host)) {
                endpoints.push_back({&item, std::move(host), item.substr(colon + 1)});
            }
        }
    }
    return endpoints;
}

// "address:port" or "[address]:port" of the first IPv4 or IPv6 answer; empty when there is none.
std::string first_address(const Endpoint& endpoint)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    addrinfo* answers = nullptr;
    // Starts as the one error that is retried, so that the loop runs at least once; any other
    // result ends it.
    int error = EAI_AGAIN;
    for (int tries = 0; error == EAI_AGAIN && tries < RESOLUTION_TRIES; ++tries) {
        if (tries > 0) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        error = ::getaddrinfo(endpoint.host.c_str(), endpoint.port.c_str(), &hints, &answers);
    }
    std::string result;
    // Stops at the first usable answer, which keeps the order getaddrinfo chose.
    for (const addrinfo* answer = error == 0 ? answers : nullptr; answer != nullptr && result.empty();
         answer = answer->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        if (answer->ai_family == AF_INET) {
            ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(answer->ai_addr)->sin_addr, text, sizeof text);
            result = std::string(text) + ":" + endpoint.port;
        } else if (answer->ai_family == AF_INET6) {
            ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(answer->ai_addr)->sin6_addr, text, sizeof text);
            // The brackets keep the address's own colons apart from the one before the port.
            result = "[" + std::string(text) + "]:" + endpoint.port;
        }
    }
    if (answers != nullptr) {
        ::freeaddrinfo(answers);
    }
    return result;
}

// The child's answer: one line per endpoint, in order.
void resolve_in_child(const std::vector<Endpoint>& endpoints, int output)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::string lines;
    for (const Endpoint& endpoint : endpoints) {
        // A name that fails still gets its line, an empty one, so that the later answers stay in
        // place.
        lines += first_address(endpoint) + "\n";
    }
    const bool written = ::write(output, lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
    ::_exit(written ? 0 : 1);
}

// What the child wrote until it closed its end, or nothing when the time limit came first.
std::optional<std::string> read_until_closed(int input, Clock::time_point deadline)
{
    std::string text;
    for (;;) {
        // Worked out anew each round from a fixed deadline, so an answer that trickles in cannot
        // extend the limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd ready{input, POLLIN, 0};
        if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) <= 0) {
            return std::nullopt;
        }
        char chunk[4096];
        const ssize_t n = ::read(input, chunk, sizeof chunk);
        // Zero means that every write end is closed; a read error also ends the text here, and
        // resolve_endpoints finds any line that is missing.
        if (n <= 0) {
            return text;
        }
        text.append(chunk, static_cast<std::size_t>(n));
    }
}

// getaddrinfo takes no time limit of its own, so it runs in a process that can be killed. One
// deadline covers all the names together, not each of them.
std::optional<std::string> resolve_bounded(const std::vector<Endpoint>& endpoints)
{
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) {
        throw Failure(tunnel::helper_exit::system_error, "no pipe for resolving endpoint names");
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_ends[0]);
        // Does not return: the child leaves through _exit and never runs the parent's code below.
        resolve_in_child(endpoints, pipe_ends[1]);
    }
    ::close(pipe_ends[1]);
    // The parent's own write end has to be closed by now, or the read would never see the end of
    // the child's answer.
    const std::optional<std::string> answer =
        child < 0 ? std::nullopt
                  : read_until_closed(pipe_ends[0], Clock::now() + std::chrono::milliseconds(RESOLUTION_TIME_LIMIT_MS));
    ::close(pipe_ends[0]);
    // Done after a full answer too. A child that has already ended keeps its pid until waitpid, so
    // the signal cannot reach another process.
    if (child > 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    return answer;
}

} // namespace

void resolve_endpoints(tunnel::CheckedConfiguration& configuration)
{
    const std::vector<Endpoint> endpoints = named_endpoints(configuration);
    if (endpoints.empty()) {
        return;
    }
    const std::optional<std::string> answer = resolve_bounded(endpoints);
    if (!answer) {
        throw Failure(tunnel_failed, "the endpoint's name did not resolve within "
                                         + std::to_string(RESOLUTION_TIME_LIMIT_MS / 1000) + " seconds");
    }
    std::size_t start = 0;
    for (const Endpoint& endpoint : endpoints) {
        const std::size_t end = answer->find('\n', start);
        const std::string address = end == std::string::npos ? std::string() : answer->substr(start, end - start);
        // Endpoints before this one have already been replaced, so the caller must drop the
        // configuration after a Failure.
        if (address.empty()) {
            throw Failure(tunnel_failed, "an endpoint's name does not resolve");
        }
        *endpoint.item = address;
        start = end + 1;
    }
}

} // namespace brenx::helper
