// The model's editing operations and writing. Each works on `lines` alone, finds its section through the
// line ranges of the parsed views, makes every check before its first change and ends by dropping the
// views, so the next query parses the changed lines.

#include "vantrel/file_io.h"
#include "vantrel/line_reading.h"
#include "vantrel/parsed_sections.h"
#include "vantrel/text.h"
#include "vantrel/vantrel.h"
#include "vantrel/written_lines.h"

#include <algorithm>

namespace vantrel {

namespace {

constexpr unsigned NEW_FILE_BITS = 0640;

std::string join_items(const Items& items)
{
    std::string joined;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            joined += ", ";
        }
        joined += item_text(items[i]);
    }
    return joined;
}

std::string attribute_line(const std::string& name, const Items& items, const std::string& comment_suffix)
{
    return name + " = " + join_items(items) + comment_suffix;
}

bool holds_item(const Items& items, const Item& value)
{
    return std::find(items.begin(), items.end(), value) != items.end();
}

auto at(std::vector<std::string>& lines, Integer index)
{
    return lines.begin() + static_cast<std::ptrdiff_t>(index);
}

LineClass class_at(const std::vector<std::string>& lines, Integer index)
{
    return line_class(lines[static_cast<std::size_t>(index)]);
}

[[noreturn]] void throw_stale_views()
{
    throw ValueError(ValueError::Kind::stale_views,
                     "The lines changed after they were parsed, without invalidate_data");
}

// The header of the section whose range is first..last: the one header line in it.
Integer header_line(const std::vector<std::string>& lines, Integer first, Integer last)
{
    for (Integer i = first; i <= last; ++i) {
        if (class_at(lines, i) == LineClass::header) {
            return i;
        }
    }
    throw_stale_views();
}

// The top of the run of comment lines directly above `line`, not above `floor`.
Integer comment_block_top(const std::vector<std::string>& lines, Integer floor, Integer line)
{
    while (line > floor && class_at(lines, line - 1) == LineClass::comment) {
        --line;
    }
    return line;
}

// Lines after a section's range that reading still gives to it: when a further header follows, the
// attribute and comment lines after the section's last empty line, above the next section's comment
// block. Returned as the half-open span of their indices.
std::pair<Integer, Integer> lines_after_range(const std::vector<std::string>& lines, Integer last)
{
    const auto size = static_cast<Integer>(lines.size());
    Integer after_gap = last + 1;
    for (Integer i = last + 1; i < size; ++i) {
        switch (class_at(lines, i)) {
        case LineClass::empty:
            after_gap = i + 1;
            break;
        case LineClass::header:
            return {after_gap, comment_block_top(lines, after_gap, i)};
        default:
            break;
        }
    }
    return {size, size};
}

} // namespace

void Vantrel::handle_leading_comment(const std::optional<std::string>& leading_comment)
{
    if (!leading_comment) {
        return;
    }
    require_comment_line(leading_comment);
    lines.push_back(*leading_comment);
    invalidate_data();
}

void Vantrel::initialize_file(std::optional<std::string> leading_comment)
{
    require_comment_line(leading_comment);
    lines.clear();
    handle_leading_comment(leading_comment);
    lines.emplace_back("[Interface]");
    invalidate_data();
}

void Vantrel::add_peer(const Item& key, std::optional<std::string> leading_comment)
{
    if (sections().peers.contains(PeerKey(key))) {
        throw KeyError("Peer to be added already exists");
    }
    require_comment_line(leading_comment);
    std::string key_line = keyattr_ + " = " + item_text(key);
    require_key_line(key_line, keyattr_, key);
    lines.emplace_back();
    if (leading_comment) {
        lines.push_back(*leading_comment);
    }
    lines.emplace_back("[Peer]");
    lines.push_back(std::move(key_line));
    invalidate_data();
}

// The range of a section can begin with lines that reading gives to the section above it (attribute lines
// after that section's last empty line), and lines of this section can lie in the range of the next one.
// Deleting goes by what reading gives to whom: the section's header and the lines below it in its range,
// the comment block directly above the header, and its lines in the next range.
void Vantrel::del_peer(const PeerKey& key)
{
    const auto [first, last] = section_range(peer_section(key, "The peer to be deleted does not exist"));
    Integer start = comment_block_top(lines, first, header_line(lines, first, last));
    // One empty line above the section goes with it, so deleting leaves no double gap.
    if (start > 0 && lines[static_cast<std::size_t>(start - 1)].empty()) {
        --start;
    }
    const auto [after_first, after_end] = lines_after_range(lines, last);
    lines.erase(at(lines, after_first), at(lines, after_end));
    lines.erase(at(lines, start), at(lines, last + 1));
    invalidate_data();
}

std::pair<Integer, Integer> Vantrel::get_sectioninfo(const PeerKey& key)
{
    if (key) {
        return section_range(peer_section(key, "The specified peer does not exist"));
    }
    const std::optional<SectionSpan>& section = sections().interface_section;
    if (!section) {
        throw KeyError("The interface section does not exist");
    }
    return section_range(*section);
}

void Vantrel::add_attr(const PeerKey& key, const std::string& attr, const Item& value,
                       std::optional<std::string> leading_comment, bool append_as_line)
{
    const auto [first, last] = get_sectioninfo(key);
    require_comment_line(leading_comment);
    if (key && attr == keyattr_) {
        throw ValueError(ValueError::Kind::peer_key_not_single, "A peer key must be a single value");
    }

    std::optional<Integer> found;
    for (Integer i = first + 1; i <= last; ++i) {
        if (parse_line(lines[static_cast<std::size_t>(i)]).name == attr) {
            found = i;
        }
    }

    const bool rebuild = found && !append_as_line;
    const Integer position = rebuild ? *found : (found ? *found + 1 : last + 1);
    std::string written = attr + " = " + item_text(value);
    Items expected = written_items(value);
    if (rebuild) {
        ParsedLine parsed = parse_line(lines[static_cast<std::size_t>(position)]);
        expected.insert(expected.begin(), parsed.items.begin(), parsed.items.end());
        parsed.items.push_back(value);
        written = attribute_line(parsed.name, parsed.items, parsed.comment.empty() ? "" : " " + parsed.comment);
    }
    require_attribute_line(written, attr, expected);

    if (rebuild) {
        lines[static_cast<std::size_t>(position)] = std::move(written);
    } else {
        lines.insert(at(lines, position), std::move(written));
    }
    if (leading_comment) {
        lines.insert(at(lines, position), *leading_comment);
    }
    invalidate_data();
}

void Vantrel::del_attr(const PeerKey& key, const std::string& attr, const std::optional<Item>& value,
                       bool remove_leading_comments)
{
    const auto [first, last] = get_sectioninfo(key);
    std::vector<std::size_t> matches; // every matching line, in ascending order
    // The matching lines that stay, with what they become: only a value went and others remain.
    std::vector<std::pair<std::size_t, std::string>> rebuilt;
    for (auto i = static_cast<std::size_t>(first + 1); i <= static_cast<std::size_t>(last); ++i) {
        if (attribute_name(lines[i]) != attr) {
            continue; // most lines: no need to split their values
        }
        ParsedLine parsed = parse_line(lines[i]);
        if (value && !holds_item(parsed.items, *value)) {
            continue;
        }
        if (value) {
            parsed.items.erase(std::find(parsed.items.begin(), parsed.items.end(), *value));
            if (!parsed.items.empty()) {
                std::string line = attribute_line(parsed.name, parsed.items, parsed.comment);
                require_attribute_line(line, attr, parsed.items);
                rebuilt.emplace_back(i, std::move(line));
            }
        }
        matches.push_back(i);
    }
    if (matches.empty()) {
        throw ValueError(ValueError::Kind::attribute_not_present, "The attribute/value to be deleted is not present");
    }

    // The comment lines directly above the first match, never line 0.
    const std::size_t first_match = matches.front();
    std::size_t comments_from = first_match;
    while (remove_leading_comments && comments_from > 1 && lines[comments_from - 1].starts_with('#')) {
        --comments_from;
    }
    // One pass that moves each kept line once: erasing lines one at a time moved the rest of the file for
    // each, which made many matches quadratic. Lines above the removed comments stay where they are.
    auto match = matches.begin();
    auto stays = rebuilt.begin();
    std::size_t kept = comments_from;
    for (std::size_t i = first_match; i < lines.size(); ++i) {
        std::string* line = &lines[i];
        if (match != matches.end() && *match == i) {
            ++match;
            if (stays == rebuilt.end() || stays->first != i) {
                continue;
            }
            line = &stays->second;
            ++stays;
        }
        if (line != &lines[kept]) {
            lines[kept] = std::move(*line);
        }
        ++kept;
    }
    lines.resize(kept);
    invalidate_data();
}

bool Vantrel::get_peer_enabled(const PeerKey& key)
{
    return !peer_section(key, "The peer does not exist").disabled;
}

void Vantrel::enable_peer(const PeerKey& key)
{
    const auto [first, last] = section_range(peer_section(key, "The peer to be enabled does not exist"));
    // An empty line of a disabled peer was written as the marker, which reading trims to a bare "#!".
    const std::string_view marker_alone = text::trim(text::DISABLED_MARKER);
    for (Integer i = first; i <= last; ++i) {
        std::string& line = lines[static_cast<std::size_t>(i)];
        line = text::trim(line) == marker_alone ? std::string() : text::remove_all(line, text::DISABLED_MARKER);
    }
    invalidate_data();
}

void Vantrel::disable_peer(const PeerKey& key)
{
    const SectionSpan& section = peer_section(key, "The peer to be disabled does not exist");
    if (section.disabled) {
        return;
    }
    const auto [first, last] = section_range(section);
    for (Integer i = first; i <= last; ++i) {
        std::string& line = lines[static_cast<std::size_t>(i)];
        line.insert(0, text::DISABLED_MARKER);
    }
    invalidate_data();
}

std::pair<Integer, Integer> Vantrel::section_range(const SectionSpan& section) const
{
    if (lines.size() != parsed_line_count_) {
        throw_stale_views();
    }
    return {section.first_line, section.last_line};
}

void Vantrel::write_file(const std::optional<std::string>& file) const
{
    std::string content;
    for (const std::string& line : lines) {
        content += line;
        content += '\n';
    }
    replace_file(file ? file2filename(*file) : filename_, content, FileMode{NEW_FILE_BITS, true});
}

} // namespace vantrel
