#pragma once

// The system's WireGuard tools, run by full path with a fixed environment and a time limit.

#include <string>
#include <vector>

namespace brenx::helper {

// Runs wg-quick ACTION CONFIGURATION_PATH and waits for it, at most one minute. Throws a Failure
// (tunnel_failed) with wg-quick's own error lines when it does not succeed.
void run_wg_quick(const std::string& action, const std::string& configuration_path);

// The standard output of `PROGRAM ARGUMENTS` (one of the tools of settings.h), at most ten seconds. Throws
// a Failure (tunnel_failed) when it does not succeed.
std::string read_tool(const char* program, const std::vector<std::string>& arguments);

} // namespace brenx::helper
