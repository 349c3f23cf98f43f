#pragma once

// How reading sees one stored line: disabled markers removed, white space trimmed, then classified, and an
// attribute line split into its name, items and comment. The parser walks the file with it, and the
// editing operations ask it how the lines they write and remove will read, so the two cannot drift apart.

#include "vantrel/text.h"
#include "vantrel/vantrel.h"

#include <charconv>
#include <string>
#include <string_view>

namespace vantrel {

enum class LineClass { empty, header, comment, attribute };

// Inline: the parser calls it for every line of a file.
inline LineClass classify(std::string_view cleaned)
{
    if (cleaned.empty()) {
        return LineClass::empty;
    }
    if (cleaned.front() == '[') {
        return LineClass::header;
    }
    return cleaned.front() == '#' ? LineClass::comment : LineClass::attribute;
}

// An attribute line cut into its three parts, before the value is split into items.
struct LineParts {
    std::string_view name;
    std::string_view value;
    std::string_view comment;
};

LineParts split_parts(std::string_view line);

// The name part alone, for a walk that needs no more of most lines.
std::string_view attribute_name(std::string_view line);

// Hands each item of a value text to `sink`, as an Integer or a std::string: one whole number for a
// digits-only value that fits, otherwise the comma-separated pieces, trimmed, empty ones included.
template <typename Sink>
void split_value(std::string_view value, Sink&& sink)
{
    if (text::is_ascii_digits(value)) {
        Integer number = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (error == std::errc() && end == value.data() + value.size()) {
            sink(number);
        } else {
            sink(std::string(value)); // too large for a whole number: kept as the text it is
        }
        return;
    }
    std::size_t pos = 0;
    for (;;) {
        const std::size_t comma = value.find(',', pos);
        sink(std::string(text::trim(value.substr(pos, comma - pos))));
        if (comma == std::string_view::npos) {
            return;
        }
        pos = comma + 1;
    }
}

// The class of a line as stored.
LineClass line_class(std::string_view line);

struct LineAsRead {
    LineClass kind;
    ParsedLine attribute; // name, items and comment; filled for attribute lines only
};

LineAsRead read_back(std::string_view line);

} // namespace vantrel
