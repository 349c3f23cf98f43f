#pragma once

// How reading sees one stored line: disabled markers removed, white space trimmed, then classified, and an
// attribute line split into its name, items and comment. The parser walks the file with it, and the
// editing operations ask it how the lines they write and remove will read, so the two cannot drift apart.

#include "vantrel/vantrel.h"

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

// The class of a line as stored.
LineClass line_class(std::string_view line);

struct LineAsRead {
    LineClass kind;
    ParsedLine attribute; // name, items and comment; filled for attribute lines only
};

LineAsRead read_back(std::string_view line);

} // namespace vantrel
