#pragma once

#include "tunnel/helper_protocol.h"

#include <stdexcept>
#include <string>

namespace brenx::helper {

// Ends a command: the message goes to standard error as one line, `output` (where the protocol gives the
// status one) to standard output, and the status is the helper's exit status.
class Failure : public std::runtime_error {
public:
    Failure(int status, const std::string& message, std::string output = {})
        : std::runtime_error(message), status(status), output(std::move(output))
    {
    }
    int status;
    std::string output;
};

} // namespace brenx::helper
