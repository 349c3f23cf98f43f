// Parsing: one walk over the lines that finds every section's line range, disabled flag and peer key.
// The walk builds no records: the attributes of a section are split only when its record is asked for.

#include "vantrel/line_reading.h"
#include "vantrel/parsed_sections.h"
#include "vantrel/text.h"

namespace vantrel {

namespace {

// The text after "[" up to the first "]" (or the end), in lower case; blanks inside the brackets stay.
std::string header_name(std::string_view cleaned)
{
    std::string_view name = cleaned.substr(1);
    name = name.substr(0, name.find(']'));
    return text::to_lower(name);
}

enum class SectionKind { none, interface_section, peer };

class Parser {
public:
    Parser(const std::vector<std::string>& lines, const std::string& keyattr)
        : result_{LineSnapshot(lines), std::nullopt, {}, {}}, keyattr_(keyattr)
    {
    }

    ParsedSections run()
    {
        const LineSnapshot& lines = result_.lines;
        std::string buffer;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string_view cleaned = text::clean_line(lines[i], buffer);
            const auto index = static_cast<Integer>(i);
            switch (classify(cleaned)) {
            case LineClass::empty:
                last_empty_line_in_section_ = index;
                break;
            case LineClass::header:
                open_section(header_name(cleaned), i);
                break;
            case LineClass::comment:
                section_.last_line = index;
                break;
            case LineClass::attribute:
                if (kind_ == SectionKind::peer) {
                    note_key(cleaned);
                }
                section_.last_line = index;
                break;
            }
        }
        close_section(lines.size());
        return std::move(result_);
    }

private:
    void open_section(std::string name, std::size_t i)
    {
        const auto index = static_cast<Integer>(i);
        if (last_empty_line_in_section_) {
            section_.last_line = *last_empty_line_in_section_ - 1;
        }
        close_section(i);
        section_.header_line = i;
        result_.header_lines.push_back(index);
        section_.first_line = last_empty_line_in_section_ ? *last_empty_line_in_section_ + 1 : index;
        last_empty_line_in_section_.reset();
        section_.last_line = index;
        key_items_.clear();
        if (name != "interface" && name != "peer") {
            throw ValueError(ValueError::Kind::unsupported_section,
                             "Unsupported section [" + name + "] in line " + std::to_string(i), index);
        }
        kind_ = name == "peer" ? SectionKind::peer : SectionKind::interface_section;
    }

    // Only the key attribute's items matter to the walk; every other attribute waits for its record, so
    // of the other lines only the name is looked at.
    void note_key(std::string_view cleaned)
    {
        if (attribute_name(cleaned) != keyattr_) {
            return;
        }
        split_value(split_parts(cleaned).value,
                    [&](auto&& item) { key_items_.emplace_back(std::forward<decltype(item)>(item)); });
    }

    void close_section(std::size_t end_line)
    {
        if (kind_ == SectionKind::none) {
            return;
        }
        section_.end_line = end_line;
        section_.disabled = result_.lines[static_cast<std::size_t>(section_.first_line)].starts_with(text::DISABLED_MARKER);
        if (kind_ == SectionKind::peer) {
            result_.peers.insert_or_assign(peer_key(), section_);
        } else {
            result_.interface_section = section_;
        }
    }

    PeerKey peer_key()
    {
        if (key_items_.size() > 1) {
            throw ValueError(ValueError::Kind::peer_key_not_single,
                             "A peer key must be a single value, in the section of line "
                                 + std::to_string(section_.header_line),
                             static_cast<Integer>(section_.header_line));
        }
        if (key_items_.empty()) {
            return std::nullopt;
        }
        return std::move(key_items_.front());
    }

    ParsedSections result_;
    const std::string& keyattr_;
    SectionKind kind_ = SectionKind::none; // none for the lines before the first header
    SectionSpan section_{};
    Items key_items_; // the items of the current peer's key attribute lines
    // The start of the file acts as an empty line before line 0.
    std::optional<Integer> last_empty_line_in_section_ = -1;
};

} // namespace

ParsedSections parse_sections(const std::vector<std::string>& lines, const std::string& keyattr)
{
    return Parser(lines, keyattr).run();
}

} // namespace vantrel
