// Parsing the lines into the interface record and the peers map, and splitting one attribute line.

#include "vantrel/line_reading.h"
#include "vantrel/text.h"
#include "vantrel/vantrel.h"

#include <algorithm>
#include <charconv>

namespace vantrel {

namespace {

// The text after "[" up to the first "]" (or the end), in lower case; blanks inside the brackets stay.
std::string header_name(std::string_view cleaned)
{
    std::string_view name = cleaned.substr(1);
    name = name.substr(0, name.find(']'));
    return text::to_lower(name);
}

bool is_special_name(std::string_view name)
{
    return name == Vantrel::SECTION_FIRSTLINE || name == Vantrel::SECTION_LASTLINE || name == Vantrel::SECTION_RAW
           || name == Vantrel::SECTION_DISABLED;
}

// An attribute line cut into its three parts, before the value is split into items.
struct LineParts {
    std::string_view name;
    std::string_view value;
    std::string_view comment;
};

LineParts split_parts(std::string_view line)
{
    const std::size_t equals = line.find('=');
    const std::string_view value_part = equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1);
    const std::size_t hash = value_part.find('#');
    return {text::trim(line.substr(0, equals)), text::trim(value_part.substr(0, hash)),
            hash == std::string_view::npos ? std::string_view() : value_part.substr(hash)};
}

// Hands each item of a value text to `sink`, as an Integer or a std::string: one whole number for a digits-only value that fits,
// otherwise the comma-separated pieces, trimmed, empty ones included.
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

// One section while its lines are walked. Its storage is reused from section to section, since a
// server's file holds thousands of small peer sections.
struct SectionBuilder {
    std::optional<std::string> name; // absent for the lines before the first header
    Integer header_line = 0;
    Integer first_line = 0;
    Integer last_line = 0;
    OrderedMap<std::string, std::size_t> names; // attribute name -> position, in order of first line
    std::vector<std::pair<std::size_t, Item>> items; // (name position, item), in file order

    void reset()
    {
        name.reset();
        names.clear();
        items.clear();
    }

    void add(std::string_view attribute, std::string_view value)
    {
        std::size_t position = names.size();
        const std::string key(attribute);
        if (const std::size_t* known = names.find(key)) {
            position = *known;
        } else {
            names.insert_or_assign(key, position);
        }
        split_value(value, [&](auto&& item) { items.emplace_back(position, std::forward<decltype(item)>(item)); });
    }
};

class Parser {
public:
    Parser(const std::vector<std::string>& lines, const std::string& keyattr) : lines_(lines), keyattr_(keyattr) {}

    void run(SectionRecord& interface_record, PeerMap& peers)
    {
        interface_ = &interface_record;
        peers_ = &peers;
        peers_->reserve(count_possible_headers());
        std::string buffer;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const std::string_view cleaned = text::clean_line(lines_[i], buffer);
            const auto index = static_cast<Integer>(i);
            switch (classify(cleaned)) {
            case LineClass::empty:
                last_empty_line_in_section_ = index;
                break;
            case LineClass::header:
                open_section(header_name(cleaned), index);
                break;
            case LineClass::comment:
                section_.last_line = index;
                break;
            case LineClass::attribute: {
                const LineParts parts = split_parts(cleaned);
                section_.add(parts.name, parts.value);
                section_.last_line = index;
                break;
            }
            }
        }
        close_section();
    }

private:
    // An upper bound of the number of sections, so the peers map is sized once.
    std::size_t count_possible_headers() const
    {
        return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [](const std::string& line) {
            return line.find('[') != std::string::npos;
        }));
    }

    void open_section(std::string name, Integer i)
    {
        if (last_empty_line_in_section_) {
            section_.last_line = *last_empty_line_in_section_ - 1;
        }
        close_section();
        section_.reset();
        section_.header_line = i;
        section_.first_line = last_empty_line_in_section_ ? *last_empty_line_in_section_ + 1 : i;
        last_empty_line_in_section_.reset();
        section_.last_line = i;
        if (name != "interface" && name != "peer") {
            throw ValueError("Unsupported section [" + name + "] in line " + std::to_string(i));
        }
        section_.name = std::move(name);
    }

    void close_section()
    {
        if (!section_.name) {
            return;
        }
        const bool is_peer = *section_.name == "peer";
        PeerKey key = is_peer ? peer_key() : std::nullopt;
        SectionRecord record = build_record();
        if (is_peer) {
            peers_->insert_or_assign(std::move(key), std::move(record));
        } else {
            *interface_ = std::move(record);
        }
    }

    SectionRecord build_record()
    {
        const auto first = static_cast<std::size_t>(section_.first_line);
        const auto last = static_cast<std::size_t>(section_.last_line);
        SectionRecord record;
        record.reserve(section_.names.size() + 4);
        record.append_new(std::string(Vantrel::SECTION_FIRSTLINE), section_.first_line);
        record.append_new(std::string(Vantrel::SECTION_LASTLINE), section_.last_line);
        collect_values();
        for (const auto& [attribute, position] : section_.names) {
            // The four detail entries belong to the parser: an attribute of the same name cannot replace them.
            if (!is_special_name(attribute)) {
                record.append_new(attribute, std::move(values_[position]));
            }
        }
        Items raw(lines_.begin() + static_cast<std::ptrdiff_t>(first),
                  lines_.begin() + static_cast<std::ptrdiff_t>(last) + 1);
        record.append_new(std::string(Vantrel::SECTION_RAW), std::move(raw));
        record.append_new(std::string(Vantrel::SECTION_DISABLED), lines_[first].starts_with(text::DISABLED_MARKER));
        return record;
    }

    // One value per attribute name: the item itself when the name has one, the sequence of them otherwise.
    void collect_values()
    {
        const std::size_t count = section_.names.size();
        counts_.assign(count, 0);
        for (const auto& entry : section_.items) {
            ++counts_[entry.first];
        }
        values_.clear();
        values_.resize(count, Value(Items{}));
        for (auto& [position, item] : section_.items) {
            if (counts_[position] == 1) {
                values_[position] = std::visit([](auto&& v) -> Value { return std::move(v); }, std::move(item));
            } else {
                std::get<Items>(values_[position]).push_back(std::move(item));
            }
        }
    }

    PeerKey peer_key() const
    {
        const std::size_t* position = section_.names.find(keyattr_);
        if (position == nullptr) {
            return std::nullopt;
        }
        const Item* found = nullptr;
        for (const auto& [owner, item] : section_.items) {
            if (owner == *position) {
                if (found != nullptr) {
                    throw ValueError("A peer key must be a single value, in the section of line "
                                     + std::to_string(section_.header_line));
                }
                found = &item;
            }
        }
        return *found;
    }

    const std::vector<std::string>& lines_;
    const std::string& keyattr_;
    SectionRecord* interface_ = nullptr;
    PeerMap* peers_ = nullptr;
    SectionBuilder section_;
    std::vector<std::size_t> counts_;
    std::vector<Value> values_;
    // The start of the file acts as an empty line before line 0.
    std::optional<Integer> last_empty_line_in_section_ = -1;
};

} // namespace

void Vantrel::parse_lines()
{
    SectionRecord interface_record;
    PeerMap peers;
    Parser(lines, keyattr_).run(interface_record, peers);
    _interface = std::move(interface_record);
    _peers = std::move(peers);
    parsed_line_count_ = lines.size();
}

ParsedLine Vantrel::parse_line(std::string_view line)
{
    const LineParts parts = split_parts(line);
    ParsedLine parsed{std::string(parts.name), {}, std::string(parts.comment)};
    split_value(parts.value, [&](auto&& item) { parsed.items.emplace_back(std::forward<decltype(item)>(item)); });
    return parsed;
}

} // namespace vantrel
