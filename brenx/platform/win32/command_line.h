#pragma once

// Building a Windows command line from an argument list by the rules CommandLineToArgvW and the C runtime
// use to split it again, so each argument arrives whole: blanks, quotes and backslashes included. Plain
// standard C++, so it is built and tested on every platform.

#include <string>
#include <vector>

namespace brenx::win32 {

std::wstring quote_argument(const std::wstring& argument);

// The arguments quoted and joined by single blanks.
std::wstring join_arguments(const std::vector<std::wstring>& arguments);

// A command line split as CommandLineToArgvW splits it: the program's name first (up to a blank, or
// between quotes, taken as it stands), then the arguments by the quoting rules above.
std::vector<std::wstring> split_command_line(const std::wstring& line);

} // namespace brenx::win32
