// Feeds arbitrary bytes to the configuration-file model as a file, runs the queries, then a sequence of
// editing operations chosen by the input. Aborts when an operation that failed changed the lines, or
// when a written file does not read back as the lines it was written from.

#include "vantrel/vantrel.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

using vantrel::Item;
using vantrel::PeerKey;
using vantrel::Vantrel;

const std::string& work_file()
{
    static const std::string path = "/dev/shm/vantrel-fuzz-" + std::to_string(::getpid()) + ".conf";
    return path;
}

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "breach: %s\n", what);
        std::abort();
    }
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

void run_operation(FuzzedDataProvider& in, Vantrel& model)
{
    switch (in.ConsumeIntegralInRange(0, 8)) {
    case 0: model.add_peer(some_item(in), some_comment(in)); break;
    case 1: model.del_peer(some_key(in, model)); break;
    case 2: {
        const PeerKey key = some_key(in, model);
        const std::string attr = in.ConsumeRandomLengthString(16);
        const Item value = some_item(in);
        model.add_attr(key, attr, value, some_comment(in), in.ConsumeBool());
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
        try {
            run_operation(in, model);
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
