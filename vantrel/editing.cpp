// The model's editing operations and writing. Each works on `lines` alone, finds its section through the
// line ranges of the parsed views, makes every check before its first change and ends by dropping the
// views, so the next query parses the changed lines.

#include "vantrel/file_io.h"
#include "vantrel/text.h"
#include "vantrel/vantrel.h"

#include <algorithm>

namespace vantrel {

namespace {

constexpr unsigned NEW_FILE_BITS = 0640;

Integer record_line(const SectionRecord& record, std::string_view entry)
{
    return std::get<Integer>(record.at(std::string(entry)));
}

std::pair<Integer, Integer> record_range(const SectionRecord& record)
{
    return {record_line(record, Vantrel::SECTION_FIRSTLINE), record_line(record, Vantrel::SECTION_LASTLINE)};
}

bool record_disabled(const SectionRecord& record)
{
    return std::get<bool>(record.at(std::string(Vantrel::SECTION_DISABLED)));
}

// A text written into a line must stay on that line: a line break would smuggle in lines of its own
// (a header, a PostUp command) that the next read takes as the file's content.
void require_single_line(std::string_view text)
{
    if (text.find_first_of("\r\n") != std::string_view::npos) {
        throw ValueError("A line break is not allowed in a written name, value or comment");
    }
}

void require_single_item_line(const Item& item)
{
    if (const auto* value = std::get_if<std::string>(&item)) {
        require_single_line(*value);
    }
}

void require_valid_comment(const std::optional<std::string>& comment)
{
    if (!comment) {
        return;
    }
    const std::string_view trimmed = text::trim(*comment);
    if (trimmed.empty() || trimmed.front() != '#') {
        throw ValueError("A comment needs to start with a \"#\"");
    }
    require_single_line(*comment);
}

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

} // namespace

void Vantrel::handle_leading_comment(const std::optional<std::string>& leading_comment)
{
    if (!leading_comment) {
        return;
    }
    require_valid_comment(leading_comment);
    lines.push_back(*leading_comment);
    invalidate_data();
}

void Vantrel::initialize_file(std::optional<std::string> leading_comment)
{
    require_valid_comment(leading_comment);
    lines.clear();
    handle_leading_comment(leading_comment);
    lines.emplace_back("[Interface]");
    invalidate_data();
}

void Vantrel::add_peer(const Item& key, std::optional<std::string> leading_comment)
{
    if (peers_view().contains(PeerKey(key))) {
        throw KeyError("Peer to be added already exists");
    }
    require_valid_comment(leading_comment);
    require_single_item_line(key);
    require_single_line(keyattr_);
    lines.emplace_back();
    if (leading_comment) {
        lines.push_back(*leading_comment);
    }
    lines.emplace_back("[Peer]");
    lines.push_back(keyattr_ + " = " + item_text(key));
    invalidate_data();
}

void Vantrel::del_peer(const PeerKey& key)
{
    auto [first, last] = record_range(peer_record(key, "The peer to be deleted does not exist"));
    // One empty line above the section goes with it, so deleting leaves no double gap.
    if (first > 0 && lines[static_cast<std::size_t>(first - 1)].empty()) {
        --first;
    }
    lines.erase(at(lines, first), at(lines, last + 1));
    invalidate_data();
}

std::pair<Integer, Integer> Vantrel::get_sectioninfo(const PeerKey& key)
{
    if (key) {
        return record_range(peer_record(key, "The specified peer does not exist"));
    }
    const SectionRecord& record = interface_view();
    if (!record.contains(std::string(SECTION_FIRSTLINE))) {
        throw KeyError("The interface section does not exist");
    }
    return record_range(record);
}

void Vantrel::add_attr(const PeerKey& key, const std::string& attr, const Item& value,
                       std::optional<std::string> leading_comment, bool append_as_line)
{
    const auto [first, last] = get_sectioninfo(key);
    require_valid_comment(leading_comment);
    require_single_line(attr);
    require_single_item_line(value);

    std::optional<Integer> found;
    for (Integer i = first + 1; i <= last; ++i) {
        if (parse_line(lines[static_cast<std::size_t>(i)]).name == attr) {
            found = i;
        }
    }

    Integer position = 0;
    if (!found || append_as_line) {
        position = found ? *found + 1 : last + 1;
        lines.insert(at(lines, position), attr + " = " + item_text(value));
    } else {
        position = *found;
        std::string& line = lines[static_cast<std::size_t>(position)];
        ParsedLine parsed = parse_line(line);
        parsed.items.push_back(value);
        line = attribute_line(parsed.name, parsed.items, parsed.comment.empty() ? "" : " " + parsed.comment);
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
    std::vector<Integer> matches;
    for (Integer i = first + 1; i <= last; ++i) {
        const ParsedLine parsed = parse_line(lines[static_cast<std::size_t>(i)]);
        if (parsed.name == attr && (!value || holds_item(parsed.items, *value))) {
            matches.push_back(i);
        }
    }
    if (matches.empty()) {
        throw ValueError("The attribute/value to be deleted is not present");
    }

    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        std::string& line = lines[static_cast<std::size_t>(*it)];
        if (value) {
            ParsedLine parsed = parse_line(line);
            parsed.items.erase(std::find(parsed.items.begin(), parsed.items.end(), *value));
            if (!parsed.items.empty()) {
                line = attribute_line(parsed.name, parsed.items, parsed.comment);
                continue;
            }
        }
        lines.erase(at(lines, *it));
    }

    if (remove_leading_comments) {
        // Removals above happened at or below the first match, so the lines above it kept their indices.
        for (Integer i = matches.front() - 1; i > 0; --i) {
            const std::string& line = lines[static_cast<std::size_t>(i)];
            if (line.empty() || line.front() != '#') {
                break;
            }
            lines.erase(at(lines, i));
        }
    }
    invalidate_data();
}

bool Vantrel::get_peer_enabled(const PeerKey& key)
{
    return !record_disabled(peer_record(key, "The peer does not exist"));
}

void Vantrel::enable_peer(const PeerKey& key)
{
    const auto [first, last] = record_range(peer_record(key, "The peer to be enabled does not exist"));
    for (Integer i = first; i <= last; ++i) {
        std::string& line = lines[static_cast<std::size_t>(i)];
        line = text::remove_all(line, text::DISABLED_MARKER);
    }
    invalidate_data();
}

void Vantrel::disable_peer(const PeerKey& key)
{
    const SectionRecord& record = peer_record(key, "The peer to be disabled does not exist");
    if (record_disabled(record)) {
        return;
    }
    const auto [first, last] = record_range(record);
    for (Integer i = first; i <= last; ++i) {
        std::string& line = lines[static_cast<std::size_t>(i)];
        line.insert(0, text::DISABLED_MARKER);
    }
    invalidate_data();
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
