#pragma once

// Starting a program without a console window, reading what it writes and its exit status; plain Win32.

#include <string>
#include <vector>

namespace brenx::win32 {

struct ProcessOutcome {
    bool started = false;
    unsigned long start_error = 0; // the system's error code when it did not start
    bool timed_out = false; // it still ran at the time limit and was ended
    unsigned long exit_code = 0;
    std::string output; // standard output, as the program wrote it
    std::string errors; // standard error
};

// Runs `program` (a full path) with the arguments quoted by the command-line rules and waits for its end,
// at most `time_limit_ms` milliseconds: a program still running then is ended.
ProcessOutcome run_hidden(const std::wstring& program, const std::vector<std::wstring>& arguments,
                          unsigned long time_limit_ms);

// The system's description of an error code.
std::wstring error_text(unsigned long code);

} // namespace brenx::win32
