#pragma once

// Builds section records from a parse: the attributes of a section's lines, and with the details its line
// range, its lines as they stood and its disabled flag.

#include "vantrel/parsed_sections.h"

namespace vantrel {

class RecordBuilder {
public:
    explicit RecordBuilder(const ParsedSections& sections) : sections_(sections) {}

    // With details: "_index_firstline", "_index_lastline", the attributes in the order of their first line
    // (none of them named like those four entries), "_rawdata", "_disabled". Without: only the attributes
    // whose names do not begin with "_".
    SectionRecord build(const SectionSpan& section, bool include_details);

    // The interface section's record; an empty record when the file has none.
    SectionRecord interface_record(bool include_details);

private:
    void collect_attributes(const SectionSpan& section);
    void collect_values();
    void append_attributes(SectionRecord& record, bool include_details);

    const ParsedSections& sections_;
    // Reused from record to record, since a server's file holds thousands of small peer sections.
    OrderedMap<std::string, std::size_t> names_; // attribute name -> position, in order of first line
    std::vector<std::pair<std::size_t, Item>> items_; // (name position, item), in file order
    std::vector<std::size_t> counts_;
    std::vector<Value> values_;
};

} // namespace vantrel
