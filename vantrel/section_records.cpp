#include "vantrel/section_records.h"

#include "vantrel/line_reading.h"
#include "vantrel/text.h"

namespace vantrel {

SectionRecord RecordBuilder::build(const SectionSpan& section, bool include_details)
{
    collect_attributes(section);
    collect_values();
    SectionRecord record;
    record.reserve(names_.size() + (include_details ? 4 : 0));
    if (!include_details) {
        append_attributes(record, false);
        return record;
    }
    record.append_new(std::string(Vantrel::SECTION_FIRSTLINE), section.first_line);
    record.append_new(std::string(Vantrel::SECTION_LASTLINE), section.last_line);
    append_attributes(record, true);
    Items raw;
    raw.reserve(static_cast<std::size_t>(section.last_line - section.first_line + 1));
    for (auto i = static_cast<std::size_t>(section.first_line); i <= static_cast<std::size_t>(section.last_line); ++i) {
        raw.emplace_back(std::string(sections_.lines[i]));
    }
    record.append_new(std::string(Vantrel::SECTION_RAW), std::move(raw));
    record.append_new(std::string(Vantrel::SECTION_DISABLED), section.disabled);
    return record;
}

SectionRecord RecordBuilder::interface_record(bool include_details)
{
    return sections_.interface_section ? build(*sections_.interface_section, include_details) : SectionRecord();
}

// The attribute lines between the header and the next header, in file order.
void RecordBuilder::collect_attributes(const SectionSpan& section)
{
    names_.clear();
    items_.clear();
    std::string buffer;
    for (std::size_t i = section.header_line + 1; i < section.end_line; ++i) {
        const std::string_view cleaned = text::clean_line(sections_.lines[i], buffer);
        if (classify(cleaned) != LineClass::attribute) {
            continue;
        }
        const LineParts parts = split_parts(cleaned);
        const std::string name(parts.name);
        std::size_t position = names_.size();
        if (const std::size_t* known = names_.find(name)) {
            position = *known;
        } else {
            names_.append_new(name, position);
        }
        split_value(parts.value, [&](auto&& item) { items_.emplace_back(position, std::forward<decltype(item)>(item)); });
    }
}

// One value per attribute name: the item itself when the name has one, the sequence of them otherwise.
void RecordBuilder::collect_values()
{
    const std::size_t count = names_.size();
    counts_.assign(count, 0);
    for (const auto& entry : items_) {
        ++counts_[entry.first];
    }
    values_.clear();
    values_.resize(count, Value(Items{}));
    for (auto& [position, item] : items_) {
        if (counts_[position] == 1) {
            values_[position] = std::visit([](auto&& v) -> Value { return std::move(v); }, std::move(item));
        } else {
            std::get<Items>(values_[position]).push_back(std::move(item));
        }
    }
}

// The four detail entries belong to the parser: an attribute of the same name cannot replace them. Without
// the details, every name that begins with "_" counts as one.
void RecordBuilder::append_attributes(SectionRecord& record, bool include_details)
{
    for (const auto& [name, position] : names_) {
        const bool hidden = include_details ? Vantrel::is_detail_name(name) : name.starts_with('_');
        if (!hidden) {
            record.append_new(name, std::move(values_[position]));
        }
    }
}

} // namespace vantrel
