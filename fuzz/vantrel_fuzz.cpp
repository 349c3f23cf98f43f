// Feeds arbitrary bytes to the configuration-file model as a file, runs the queries, then a sequence of
// editing operations chosen by the input. Aborts when an operation that failed changed the lines; when
// one that succeeded on lines that parsed left lines that do not; when what add_peer or add_attr wrote
// does not read back as written; when del_peer changed another section's record; when stale views were
// used after the lines changed behind the model's back; or when a written file does not read back as
// the lines it was written from.

#include "fuzz/check.h"
#include "vantrel/vantrel.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

using fuzz::check;
using vantrel::Item;
using vantrel::Items;
using vantrel::PeerKey;
using vantrel::PeerMap;
using vantrel::SectionRecord;
using vantrel::Value;
using vantrel::Vantrel;

const std::string& work_file()
{
    static const std::string path = "/dev/shm/vantrel-fuzz-" + std::to_string(::getpid()) + ".conf";
    return path;
}

Item some_item(FuzzedDataProvider& in)
{
    if (in.ConsumeBool()) {
        return Item(in.ConsumeIntegral<vantrel::Integer>());
    }
    return Item(in.ConsumeRandomLengthString(48));
}

PeerKey some_key(FuzzedDataProvider& in, Vantrel& model)
{
    std::vector<PeerKey> keys;
    try {
        keys = model.get_peers(true);
    } catch (const vantrel::ValueError&) {
    }
    const int choice = in.ConsumeIntegralInRange(0, 2);
    if (choice == 0 && !keys.empty()) {
        return keys[in.ConsumeIntegralInRange<std::size_t>(0, keys.size() - 1)];
    }
    if (choice == 1) {
        return std::nullopt;
    }
    return some_item(in);
}

std::optional<std::string> some_comment(FuzzedDataProvider& in)
{
    if (in.ConsumeBool()) {
        return std::nullopt;
    }
    return (in.ConsumeBool() ? "# " : "") + in.ConsumeRandomLengthString(32);
}

void run_queries(Vantrel& model)
{
    try {
        model.get_interface(true);
        for (const auto& key : model.get_peers(true)) {
            model.get_peer(key, true);
            model.get_peer_enabled(key);
        }
        model.get_peer_records(true, true);
    } catch (const vantrel::ValueError&) {
    }
}

// What the queries show of the lines, or nothing when they do not parse.
struct Parsed {
    SectionRecord interface;
    PeerMap peers;
};

std::optional<Parsed> parsed(Vantrel& model)
{
    try {
        return Parsed{model.get_interface(), model.get_peer_records(true)};
    } catch (const vantrel::ValueError&) {
        return std::nullopt;
    }
}

std::string_view trimmed(std::string_view text)
{
    const std::string_view blanks = " \t\n\r\v\f";
    const std::size_t begin = text.find_first_not_of(blanks);
    if (begin == std::string_view::npos) {
        return {};
    }
    return text.substr(begin, text.find_last_not_of(blanks) + 1 - begin);
}

// The texts an added value must read back as: a text with commas is an attribute list of its trimmed,
// non-empty pieces; anything else is the one item.
std::vector<std::string> written_texts(const Item& value)
{
    const auto* text = std::get_if<std::string>(&value);
    if (text == nullptr || text->find(',') == std::string::npos) {
        return {vantrel::item_text(value)};
    }
    std::vector<std::string> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text->find(',', start);
        if (const std::string_view piece = trimmed(std::string_view(*text).substr(start, comma - start)); !piece.empty()) {
            pieces.emplace_back(piece);
        }
        if (comma == std::string::npos) {
            return pieces;
        }
        start = comma + 1;
    }
}

std::vector<std::string> texts_of(const Items& items)
{
    std::vector<std::string> texts;
    for (const Item& item : items) {
        texts.push_back(vantrel::item_text(item));
    }
    return texts;
}

// The texts `line` gives `attr` when it is read inside a section, or nothing.
std::optional<std::vector<std::string>> read_as_attribute(const std::string& line, const std::string& attr)
{
    Vantrel probe(work_file());
    probe.lines = {"[Interface]", line};
    probe.invalidate_data();
    try {
        const Value* value = probe.interface_view().find(attr);
        if (value == nullptr || std::holds_alternative<bool>(*value)) {
            return std::nullopt;
        }
        if (const auto* items = std::get_if<Items>(value)) {
            return texts_of(*items);
        }
        if (const auto* number = std::get_if<vantrel::Integer>(value)) {
            return std::vector<std::string>{std::to_string(*number)};
        }
        return std::vector<std::string>{std::get<std::string>(*value)};
    } catch (const vantrel::ValueError&) {
        return std::nullopt;
    }
}

// Lines of `from` that `without` lacks, counting repeats.
std::vector<std::string> lines_only_in(const std::vector<std::string>& from, const std::vector<std::string>& without)
{
    std::map<std::string, int> count;
    for (const auto& line : without) {
        ++count[line];
    }
    std::vector<std::string> result;
    for (const auto& line : from) {
        if (count[line]-- <= 0) {
            result.push_back(line);
        }
    }
    return result;
}

// add_attr either adds one line or rebuilds one, and may put a comment above it: one of the new lines
// must read back as `attr` holding the rebuilt line's old items followed by the value.
void check_added_attr(const std::vector<std::string>& before, const std::vector<std::string>& after,
                      const std::string& attr, const Item& value)
{
    if (Vantrel::is_detail_name(attr)) {
        return;
    }
    const std::vector<std::string> removed = lines_only_in(before, after);
    check(removed.size() <= 1, "add_attr removed more than one line");
    std::vector<std::string> expected;
    if (!removed.empty()) {
        expected = texts_of(Vantrel::parse_line(removed.front()).items);
    }
    for (auto& text : written_texts(value)) {
        expected.push_back(std::move(text));
    }
    bool found = false;
    for (const auto& line : lines_only_in(after, before)) {
        found = found || read_as_attribute(line, attr) == expected;
    }
    check(found, "add_attr wrote a line that reads back as something else");
}

void check_added_peer(Vantrel& model, const Item& key)
{
    try {
        check(model.get_peer_enabled(key), "add_peer added a disabled peer");
    } catch (const vantrel::KeyError&) {
        check(false, "add_peer added a peer that is not found under its key");
    }
}

void check_deleted_peer(const std::optional<Parsed>& before, Vantrel& model, const PeerKey& key)
{
    const std::optional<Parsed> after = parsed(model);
    if (!before || !after) {
        return;
    }
    check(after->interface == before->interface, "del_peer changed the interface");
    for (const auto& [other, record] : after->peers) {
        if (other != key) {
            const SectionRecord* earlier = before->peers.find(other);
            check(earlier != nullptr && *earlier == record, "del_peer changed another peer");
        }
    }
    for (const auto& [other, record] : before->peers) {
        check(other == key || after->peers.contains(other), "del_peer removed another peer");
    }
}

// A caller changes the number of lines and forgets invalidate_data: an operation that takes a section's
// line range must refuse instead of using the stale one. The caller's change is undone afterwards.
void check_stale_views_refused(FuzzedDataProvider& in, Vantrel& model)
{
    const PeerKey key = some_key(in, model);
    if (!parsed(model)) {
        return; // no views to go stale
    }
    const std::vector<std::string> original = model.lines;
    if (!model.lines.empty() && in.ConsumeBool()) {
        model.lines.erase(model.lines.begin() + in.ConsumeIntegralInRange<std::ptrdiff_t>(0, model.lines.size() - 1));
    } else {
        std::string line = in.ConsumeRandomLengthString(16);
        std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
        model.lines.push_back(std::move(line));
    }
    const std::vector<std::string> changed = model.lines;
    try {
        switch (in.ConsumeIntegralInRange(0, 4)) {
        case 0: model.del_peer(key); break;
        case 1: model.enable_peer(key); break;
        case 2: model.add_attr(key, "A", Item(std::string("a"))); break;
        case 3: model.del_attr(key, "A"); break;
        default: model.get_sectioninfo(key); break;
        }
        check(false, "an operation used stale views");
    } catch (const vantrel::ValueError&) {
    } catch (const vantrel::KeyError&) {
    }
    check(model.lines == changed, "an operation on stale views changed the lines");
    model.lines = original;
    model.invalidate_data();
}

void run_operation(FuzzedDataProvider& in, Vantrel& model)
{
    switch (in.ConsumeIntegralInRange(0, 9)) {
    case 0: {
        const Item key = some_item(in);
        model.add_peer(key, some_comment(in));
        check_added_peer(model, key);
        break;
    }
    case 1: {
        const PeerKey key = some_key(in, model);
        const std::optional<Parsed> before = parsed(model);
        model.del_peer(key);
        check_deleted_peer(before, model, key);
        break;
    }
    case 2: {
        const PeerKey key = some_key(in, model);
        const std::string attr = in.ConsumeRandomLengthString(16);
        const Item value = some_item(in);
        const std::vector<std::string> before = model.lines;
        model.add_attr(key, attr, value, some_comment(in), in.ConsumeBool());
        check_added_attr(before, model.lines, attr, value);
        break;
    }
    case 3: {
        const PeerKey key = some_key(in, model);
        const std::string attr = in.ConsumeRandomLengthString(16);
        const std::optional<Item> value = in.ConsumeBool() ? std::optional<Item>(some_item(in)) : std::nullopt;
        model.del_attr(key, attr, value, in.ConsumeBool());
        break;
    }
    case 4: model.enable_peer(some_key(in, model)); break;
    case 5: model.disable_peer(some_key(in, model)); break;
    case 6: model.get_sectioninfo(some_key(in, model)); break;
    case 7: model.initialize_file(some_comment(in)); break;
    case 8: check_stale_views_refused(in, model); break;
    default: run_queries(model); break;
    }
}

std::string trimmed_right(std::string line)
{
    while (!line.empty() && std::string_view(" \t\n\r\v\f").find(line.back()) != std::string_view::npos) {
        line.pop_back();
    }
    return line;
}

void check_write_read_round_trip(const Vantrel& model)
{
    model.write_file(work_file());
    Vantrel back(work_file());
    back.read_file();
    std::vector<std::string> expected;
    for (const auto& line : model.lines) {
        expected.push_back(trimmed_right(line));
    }
    // A byte-order mark at the very start is taken for the encoding's, not for text.
    if (!expected.empty() && expected.front().starts_with("\xEF\xBB\xBF")) {
        expected.front().erase(0, 3);
    }
    check(back.lines == expected, "lines written and read back differ");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const std::string file = in.ConsumeRandomLengthString(4096);
    {
        std::ofstream out(work_file(), std::ios::binary | std::ios::trunc);
        out << file;
    }
    Vantrel model(work_file(), in.ConsumeBool() ? "PublicKey" : in.ConsumeRandomLengthString(12));
    model.read_file();
    run_queries(model);

    const int operations = in.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < operations && in.remaining_bytes() > 0; ++i) {
        const std::vector<std::string> before = model.lines;
        const bool parsed_before = parsed(model).has_value();
        try {
            run_operation(in, model);
            check(!parsed_before || parsed(model).has_value(), "a successful operation left lines that do not parse");
        } catch (const vantrel::ValueError&) {
            check(model.lines == before, "a failed operation changed the lines");
        } catch (const vantrel::KeyError&) {
            check(model.lines == before, "a failed operation changed the lines");
        }
    }
    check_write_read_round_trip(model);
    std::remove(work_file().c_str());
    return 0;
}
