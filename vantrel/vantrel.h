#pragma once

// The in-memory model of one WireGuard configuration file. The file is kept as its lines, which are the
// only stored truth; the interface record and the peers map are views parsed from them on first use and
// dropped on every change, so comments, empty lines, attribute order and disabled peers survive a
// read-edit-write cycle.

#include "vantrel/ordered_map.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vantrel {

using Integer = std::int64_t;
using Item = std::variant<Integer, std::string>;
using Items = std::vector<Item>;
using Value = std::variant<Integer, std::string, bool, Items>;
using SectionRecord = OrderedMap<std::string, Value>;
using PeerKey = std::optional<Item>;
using PeerMap = OrderedMap<PeerKey, SectionRecord>;

struct ParsedLine {
    std::string name;
    Items items;
    std::string comment;
};

// Malformed input or a refused argument. Callers tell the cases apart by `kind()`, never by the message,
// which is for people.
class ValueError : public std::runtime_error {
public:
    enum class Kind {
        unsupported_section,   // a section other than [Interface] and [Peer]
        peer_key_not_single,   // a peer's key attribute with several items, or an attempt to add one
        invalid_comment,       // a leading comment that does not start with "#"
        reads_differently,     // a written name, value, key or comment that would read back as something else
        attribute_not_present, // del_attr found no line to delete
        stale_views,           // the lines changed after they were parsed, without invalidate_data
    };

    // `line`: the zero-based index of the line a parse error is about.
    ValueError(Kind kind, const std::string& message, std::optional<std::int64_t> line = std::nullopt)
        : std::runtime_error(message), kind_(kind), line_(line)
    {
    }

    Kind kind() const noexcept { return kind_; }
    std::optional<std::int64_t> line() const noexcept { return line_; }

private:
    Kind kind_;
    std::optional<std::int64_t> line_;
};

// A peer key that is missing or already present.
class KeyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ParsedSections;
struct SectionSpan;

class Vantrel {
public:
    static constexpr std::string_view SECTION_DISABLED = "_disabled";
    static constexpr std::string_view SECTION_FIRSTLINE = "_index_firstline";
    static constexpr std::string_view SECTION_LASTLINE = "_index_lastline";
    static constexpr std::string_view SECTION_RAW = "_rawdata";

    // Whether `name` is one of the four entries above, which a record with its details holds beside the
    // attributes.
    static bool is_detail_name(std::string_view name)
    {
        return name == SECTION_DISABLED || name == SECTION_FIRSTLINE || name == SECTION_LASTLINE || name == SECTION_RAW;
    }

    explicit Vantrel(std::string file, std::string keyattr = "PublicKey");

    // A bare name stands for that name with ".conf" in /etc/wireguard; a path is used as it is.
    static std::string file2filename(const std::string& file);

    const std::string& filename() const { return filename_; }
    const std::string& keyattr() const { return keyattr_; }

    // Whoever changes the lines directly calls invalidate_data() afterwards. Editing on views parsed from
    // a different number of lines throws ValueError instead of using their stale line ranges.
    std::vector<std::string> lines;

    void read_file();
    // The lines of `data`, read as read_file reads a file's bytes (a configuration received on a pipe).
    void read_data(std::string_view data);
    void invalidate_data();
    void parse_lines();
    static ParsedLine parse_line(std::string_view line);

    const SectionRecord& interface_view();
    const PeerMap& peers_view();

    static SectionRecord get_filtered_dictionary(const SectionRecord& data, bool include_details = false);
    SectionRecord get_interface(bool include_details = false);
    std::vector<PeerKey> get_peers(bool include_disabled = false);
    PeerMap get_peer_records(bool include_disabled = false, bool include_details = false);
    SectionRecord get_peer(const PeerKey& key, bool include_details = false);

    // Where a record's attribute was read: the index of the first line that gives it `attr`, or nothing
    // when the record has no such attribute. The lines a record is read from are those after its header
    // up to the next header, which are not always the lines of its range. The interface's record is the
    // last interface section's (nothing when the file has none); a peer's is looked up as get_peer does.
    std::optional<Integer> get_interface_attr_line(const std::string& attr);
    std::optional<Integer> get_peer_attr_line(const PeerKey& key, const std::string& attr);
    // The index of every section header, in file order, also of sections that a later one replaced.
    std::vector<Integer> get_header_lines();

    // Editing. Each operation makes all of its checks before its first change, so an error leaves the
    // lines and the views as they were.
    void initialize_file(std::optional<std::string> leading_comment = std::nullopt);
    void handle_leading_comment(const std::optional<std::string>& leading_comment);
    void add_peer(const Item& key, std::optional<std::string> leading_comment = std::nullopt);
    void del_peer(const PeerKey& key);
    std::pair<Integer, Integer> get_sectioninfo(const PeerKey& key);
    void add_attr(const PeerKey& key, const std::string& attr, const Item& value,
                  std::optional<std::string> leading_comment = std::nullopt, bool append_as_line = false);
    void del_attr(const PeerKey& key, const std::string& attr, const std::optional<Item>& value = std::nullopt,
                  bool remove_leading_comments = true);
    bool get_peer_enabled(const PeerKey& key);
    void enable_peer(const PeerKey& key);
    void disable_peer(const PeerKey& key);

    // Replaces the target whole (a new file renamed over it), so a failure leaves the old content. A new
    // file gets 0640 less the umask; an existing one keeps its bits, and its owner and group where the
    // writer may set them.
    void write_file(const std::optional<std::string>& file = std::nullopt) const;

private:
    const ParsedSections& sections();
    const SectionSpan& peer_section(const PeerKey& key, const char* missing_message);
    std::optional<Integer> attr_line(const SectionSpan& section, std::string_view attr);
    std::pair<Integer, Integer> section_range(const SectionSpan& section) const;

    std::string filename_;
    std::string keyattr_;
    // The parse of the lines, absent until the first query after a change. It never changes once made,
    // so copies of a model share it.
    std::shared_ptr<const ParsedSections> sections_;
    // The records with their details, built from the parse when a caller asks for the views themselves.
    std::optional<SectionRecord> _interface;
    std::optional<PeerMap> _peers;
    std::size_t parsed_line_count_ = 0; // the number of lines the views were parsed from
};

// Text of one item as it is written into a line: a whole number in decimal, a text unchanged.
std::string item_text(const Item& item);

} // namespace vantrel
