/*
 * Turns raw bytes into lines and answers queries about the interface and the peers from a parse of
 * those lines. Reading replaces the lines and drops the parse together with the cached records;
 * the next query goes through sections(), which parses again when nothing is held. The two view
 * functions keep their full records until the next drop or parse, while the get functions return
 * copies or fresh records. References handed out point into this shared state and end with it.
 */
#include "vantrel/vantrel.h"

#include "vantrel/file_io.h"
#include "vantrel/line_reading.h"
#include "vantrel/parsed_sections.h"
#include "vantrel/section_records.h"
#include "vantrel/text.h"

#include <algorithm>
#include <filesystem>

namespace vantrel {

namespace {

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// Finds line ends walking forward: the nearer of the next LF and the next CR. Each search's result is kept
// until the walk has passed it, so the data is searched once for each of the two characters, however its
// lines end.
class LineEndFinder {
public:
    explicit LineEndFinder(std::string_view data) : data_(data), next_lf_(data.find('\n')), next_cr_(data.find('\r')) {}

    // `from` must not decrease between calls. A search that found nothing holds npos, which is
    // never below `from`, so it is not repeated.
    std::size_t next(std::size_t from)
    {
        if (next_lf_ < from) {
            next_lf_ = data_.find('\n', from);
        }
        if (next_cr_ < from) {
            next_cr_ = data_.find('\r', from);
        }
        return std::min(next_lf_, next_cr_);
    }

private:
    std::string_view data_;
    std::size_t next_lf_;
    std::size_t next_cr_;
};

// Splits at LF, CR LF and CR; a line end after the last line adds no empty line. Trailing white space of
// every line goes, leading white space stays.
std::vector<std::string> split_lines(std::string_view data)
{
    if (data.starts_with(UTF8_BOM)) {
        data.remove_prefix(UTF8_BOM.size());
    }
    std::vector<std::string> result;
    LineEndFinder line_ends(data);
    std::size_t pos = 0;
    while (pos < data.size()) {
        // The finder gives npos when no line end is left; the cap makes the last line run to the
        // end of the data.
        const std::size_t end = std::min(line_ends.next(pos), data.size());
        result.emplace_back(text::trim_right(data.substr(pos, end - pos)));
        // CR LF counts as one line end. In "a\r\nb", `end` is 1 and `pos` becomes 3; the LF
        // remembered at 2 now lies behind and is searched anew. At the end of the data `pos`
        // passes the size, which stops the loop.
        pos = data.substr(end, 2) == "\r\n" ? end + 2 : end + 1;
    }
    return result;
}

} // namespace

std::string item_text(const Item& item)
{
    if (const auto* number = std::get_if<Integer>(&item)) {
        return std::to_string(*number);
    }
    return std::get<std::string>(item);
}

Vantrel::Vantrel(std::string file, std::string keyattr)
    : lines{"[Interface]"}, filename_(file2filename(file)), keyattr_(std::move(keyattr))
{
}

// "wg0" and "wg0.conf" both give /etc/wireguard/wg0.conf, while "./wg0" stays as it is, without a
// suffix added.
std::string Vantrel::file2filename(const std::string& file)
{
    namespace fs = std::filesystem;
    // Going through u8string makes the path take the bytes as UTF-8 instead of the platform's
    // narrow encoding.
    const fs::path path(std::u8string(file.begin(), file.end()));
    const std::u8string last = path.filename().u8string();
    // The last path component equals the whole text only when there is no directory part.
    if (std::string(last.begin(), last.end()) != file) {
        return file;
    }
    const std::string name = file.ends_with(".conf") ? file : file + ".conf";
    const std::u8string joined = (fs::path("/etc/wireguard") / fs::path(std::u8string(name.begin(), name.end()))).u8string();
    return std::string(joined.begin(), joined.end());
}

void Vantrel::read_file()
{
    read_data(read_file_bytes(filename_));
}

void Vantrel::read_data(std::string_view data)
{
    lines = split_lines(data);
    invalidate_data();
}

void Vantrel::invalidate_data()
{
    sections_.reset();
    _interface.reset();
    _peers.reset();
}

void Vantrel::parse_lines()
{
    // If parsing throws, the assignment never happens and the earlier parse and records stay in
    // place. A new object is made each time, so a copied model sharing the old parse is
    // unaffected.
    sections_ = std::make_shared<const ParsedSections>(parse_sections(lines, keyattr_));
    _interface.reset();
    _peers.reset();
    // Kept so that a later change in the number of lines can be noticed.
    parsed_line_count_ = lines.size();
}

const ParsedSections& Vantrel::sections()
{
    if (!sections_) {
        parse_lines();
    }
    return *sections_;
}

// The reference holds until invalidate_data() or parse_lines() resets the record.
const SectionRecord& Vantrel::interface_view()
{
    if (!_interface) {
        _interface = RecordBuilder(sections()).interface_record(true);
    }
    return *_interface;
}

const PeerMap& Vantrel::peers_view()
{
    if (!_peers) {
        _peers = get_peer_records(true, true);
    }
    return *_peers;
}

// Without details, every name with a leading underscore is left out, not just the four that
// is_detail_name() knows.
SectionRecord Vantrel::get_filtered_dictionary(const SectionRecord& data, bool include_details)
{
    if (include_details) {
        return data;
    }
    SectionRecord result;
    for (const auto& [name, value] : data) {
        if (!name.starts_with('_')) {
            result.append_new(name, value);
        }
    }
    return result;
}

SectionRecord Vantrel::get_interface(bool include_details)
{
    return RecordBuilder(sections()).interface_record(include_details);
}

std::vector<PeerKey> Vantrel::get_peers(bool include_disabled)
{
    const ParsedSections& parsed = sections();
    std::vector<PeerKey> result;
    result.reserve(parsed.peers.size());
    for (const auto& [key, section] : parsed.peers) {
        if (include_disabled || !section.disabled) {
            result.push_back(key);
        }
    }
    return result;
}

PeerMap Vantrel::get_peer_records(bool include_disabled, bool include_details)
{
    const ParsedSections& parsed = sections();
    RecordBuilder builder(parsed);
    PeerMap result;
    result.reserve(parsed.peers.size());
    for (const auto& [key, section] : parsed.peers) {
        if (include_disabled || !section.disabled) {
            result.append_new(key, builder.build(section, include_details));
        }
    }
    return result;
}

// The lookup has already made the parse, so the second sections() call returns the same object and
// `section` stays valid.
SectionRecord Vantrel::get_peer(const PeerKey& key, bool include_details)
{
    const SectionSpan& section = peer_section(key, "The peer does not exist");
    return RecordBuilder(sections()).build(section, include_details);
}

std::optional<Integer> Vantrel::get_interface_attr_line(const std::string& attr)
{
    const std::optional<SectionSpan>& section = sections().interface_section;
    return section ? attr_line(*section, attr) : std::nullopt;
}

std::optional<Integer> Vantrel::get_peer_attr_line(const PeerKey& key, const std::string& attr)
{
    return attr_line(peer_section(key, "The peer does not exist"), attr);
}

std::vector<Integer> Vantrel::get_header_lines()
{
    return sections().header_lines;
}

// The same lines, read the same way, as RecordBuilder::collect_attributes reads for the record.
std::optional<Integer> Vantrel::attr_line(const SectionSpan& section, std::string_view attr)
{
    // The lines and the section's range come from the same parse, so the index found fits both.
    const LineSnapshot& parsed_lines = sections().lines;
    std::string buffer;
    for (std::size_t i = section.header_line + 1; i < section.end_line; ++i) {
        // `cleaned` may point into `buffer`, which the next round can overwrite, so it is used
        // only within this one.
        const std::string_view cleaned = text::clean_line(parsed_lines[i], buffer);
        if (classify(cleaned) == LineClass::attribute && attribute_name(cleaned) == attr) {
            return static_cast<Integer>(i);
        }
    }
    return std::nullopt;
}

// Returns a reference into the current parse, so it must not be kept across a change that drops
// it.
const SectionSpan& Vantrel::peer_section(const PeerKey& key, const char* missing_message)
{
    const SectionSpan* section = sections().peers.find(key);
    if (section == nullptr) {
        throw KeyError(missing_message);
    }
    return *section;
}

} // namespace vantrel
