#pragma once

// What one parse of the lines keeps: the lines as they stood, and where each section lies in them, with
// the peer keys and the disabled flags. That answers the peer keys, the enabled test and every line
// range; a section's record (its attributes, and its lines for the details) is built from it only when a
// caller asks for the record (section_records.h).

#include "vantrel/line_snapshot.h"
#include "vantrel/vantrel.h"

#include <optional>
#include <string>
#include <vector>

namespace vantrel {

struct SectionSpan {
    Integer first_line; // the section's line range, first to last inclusive
    Integer last_line;
    // The lines after the header up to the next header (or the end): the attribute lines the record holds,
    // which are not always the ones in its range.
    std::size_t header_line;
    std::size_t end_line;
    bool disabled;
};

struct ParsedSections {
    LineSnapshot lines;
    std::optional<SectionSpan> interface_section; // the last interface section of the file
    OrderedMap<PeerKey, SectionSpan> peers;
    std::vector<Integer> header_lines; // every header's line, kept or replaced
};

// One walk over the lines. Throws ValueError for an unsupported section and for a peer key of several items.
ParsedSections parse_sections(const std::vector<std::string>& lines, const std::string& keyattr);

} // namespace vantrel
