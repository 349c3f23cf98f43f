#pragma once

#include <string>

namespace brenx::helper {

// Runs wg-quick ACTION CONFIGURATION_PATH with a fixed environment and waits for it, at most one minute.
// Throws a Failure (tunnel_failed) with wg-quick's own error lines when it does not succeed.
void run_wg_quick(const std::string& action, const std::string& configuration_path);

} // namespace brenx::helper
