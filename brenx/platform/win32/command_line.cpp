/*
 * Turns argument lists into one command line and such a line back into words. Going out,
 * join_arguments passes each argument through quote_argument; coming back, split_command_line
 * moves one shared position through the line, first over the program's name and then over one
 * argument at a time. The escaping and the parsing mirror each other, so a change to one side
 * needs the same change on the other.
 */
#include "brenx/platform/win32/command_line.h"

namespace brenx::win32 {

std::wstring quote_argument(const std::wstring& argument)
{
    // An empty argument must still be quoted, as "" is the only way it stays visible on the line.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring quoted = L"\"";
    // No end condition here: backslashes at the very end still have to be handled, so the loop
    // leaves from inside, after counting them.
    for (auto it = argument.begin();; ++it) {
        std::size_t backslashes = 0;
        while (it != argument.end() && *it == L'\\') {
            ++it;
            ++backslashes;
        }
        if (it == argument.end()) {
            // Backslashes before the closing quote are doubled, so the quote stays a quote.
            quoted.append(backslashes * 2, L'\\');
            break;
        }
        if (*it == L'"') {
            // Backslashes before a quote are doubled and the quote itself escaped.
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            // Backslashes before any other character are literal: C:\a b becomes "C:\a b" with its
            // single backslash.
            quoted.append(backslashes, L'\\');
        }
        quoted.push_back(*it);
    }
    quoted.push_back(L'"');
    return quoted;
}

std::wstring join_arguments(const std::vector<std::wstring>& arguments)
{
    std::wstring line;
    for (const std::wstring& argument : arguments) {
        // An empty line can only mean the first argument, because quote_argument gives at least
        // two quotes.
        if (!line.empty()) {
            line.push_back(L' ');
        }
        line += quote_argument(argument);
    }
    return line;
}

namespace {

bool is_blank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

// The program's name: a path cannot hold a quote, so it knows no escapes.
std::wstring program_name(const std::wstring& line, std::size_t& at)
{
    std::wstring name;
    if (at < line.size() && line[at] == L'"') {
        const std::size_t end = line.find(L'"', at + 1);
        // Without a closing quote the name runs to the end of the line.
        name = line.substr(at + 1, end == std::wstring::npos ? std::wstring::npos : end - at - 1);
        at = end == std::wstring::npos ? line.size() : end + 1;
        return name;
    }
    while (at < line.size() && !is_blank(line[at])) {
        name.push_back(line[at++]);
    }
    return name;
}

std::wstring next_argument(const std::wstring& line, std::size_t& at)
{
    std::wstring argument;
    bool quoted = false;
    while (at < line.size() && (quoted || !is_blank(line[at]))) {
        std::size_t backslashes = 0;
        while (at < line.size() && line[at] == L'\\') {
            ++backslashes;
            ++at;
        }
        if (at < line.size() && line[at] == L'"') {
            argument.append(backslashes / 2, L'\\');
            if (backslashes % 2 == 1) {
                argument.push_back(L'"');
            } else {
                quoted = !quoted;
            }
            ++at;
        } else {
            argument.append(backslashes, L'\\');
            // Checked again because the backslashes may have been followed by a blank that ends
            // the argument.
            if (at < line.size() && (quoted || !is_blank(line[at]))) {
                argument.push_back(line[at++]);
            }
        }
    }
    return argument;
}

} // namespace

std::vector<std::wstring> split_command_line(const std::wstring& line)
{
    std::size_t at = 0;
    std::vector<std::wstring> words{program_name(line, at)};
    while (true) {
        while (at < line.size() && is_blank(line[at])) {
            ++at;
        }
        if (at == line.size()) {
            return words;
        }
        words.push_back(next_argument(line, at));
    }
}

} // namespace brenx::win32
