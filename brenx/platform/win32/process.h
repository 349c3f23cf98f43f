#pragma once

// Starting a program without a console window, reading what it writes and its exit status; plain Win32.

#include <string>
#include <vector>

namespace brenx::win32 {

struct ProcessOutcome {
    bool started = false;
    unsigned long start_error = 0; // the system's error code when it did not start
    unsigned long exit_code = 0;
    std::string output; // standard output, as the program wrote it
    std::string errors; // standard error
};

// Runs `program` (a full path) with the arguments quoted by the command-line rules and waits for its end.
ProcessOutcome run_hidden(const std::wstring& program, const std::vector<std::wstring>& arguments);

// The system's description of an error code.
std::wstring error_text(unsigned long code);

} // namespace brenx::win32
