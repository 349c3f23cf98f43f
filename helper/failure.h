#pragma once

#include "tunnel/helper_protocol.h"

#include <stdexcept>
#include <string>

namespace brenx::helper {

// Ends a command: the message goes to standard error as one line, the status is the helper's exit status.
class Failure : public std::runtime_error {
public:
    Failure(int status, const std::string& message) : std::runtime_error(message), status(status) {}
    int status;
};

} // namespace brenx::helper
