// Reading and parsing a server-sized configuration (10,000 peers) against the bare cost of reading the
// same file's lines into a vector, for LF, CR and CR LF line ends; reading alone, which must cost about
// the same for all three; parsing alone, building every record, and one query. Last, how deleting an
// attribute grows with the file: it must stay linear.

#include "vantrel/vantrel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int PEERS = 10000;
constexpr std::size_t LINES = 4 + 6 * PEERS;

std::string peer_key(int i)
{
    std::string key = "peer" + std::to_string(i);
    key.resize(43, 'A');
    return key + "=";
}

std::string server_text(const std::string& end)
{
    std::string text = "[Interface]" + end + "Address = 10.0.0.1/16" + end + "ListenPort = 51820" + end
                       + "PrivateKey = " + peer_key(-1) + end;
    for (int i = 0; i < PEERS; ++i) {
        text += end + "# customer " + std::to_string(i) + end + "[Peer]" + end + "PublicKey = " + peer_key(i) + end
                + "PresharedKey = " + peer_key(i + 1) + end + "AllowedIPs = 10.0." + std::to_string(i / 250) + "."
                + std::to_string(i % 250) + "/32" + end;
    }
    return text;
}

std::string write_server_file(const std::string& name, const std::string& end)
{
    const auto file = std::filesystem::temp_directory_path() / ("vantrel-bench-10000-peers-" + name + ".conf");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << server_text(end);
    return file.string();
}

const std::string& server_file()
{
    static const std::string path = write_server_file("lf", "\n");
    return path;
}

const std::string& server_file_cr()
{
    static const std::string path = write_server_file("cr", "\r");
    return path;
}

const std::string& server_file_crlf()
{
    static const std::string path = write_server_file("crlf", "\r\n");
    return path;
}

// The floor: the file's lines read into a vector with nothing done to them.
std::size_t read_bare_lines(const std::string& file, char line_end)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line, line_end);) {
        lines.push_back(std::move(line));
    }
    benchmark::DoNotOptimize(lines.data());
    return lines.size();
}

std::size_t read_parse_get_peers(const std::string& file)
{
    vantrel::Vantrel model(file);
    model.read_file();
    const auto peers = model.get_peers();
    benchmark::DoNotOptimize(peers.data());
    return peers.size();
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Read + parse + get_peers, timed against the bare read of the same file in the same iteration, so that
// the ratio holds under a varying machine load. The reported time is the model's; the counters give the
// bare read's time and the ratio.
void ReadParseGetPeers(benchmark::State& state, const std::string& (*file)(), char line_end)
{
    double bare_seconds = 0;
    double model_seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const std::size_t lines = read_bare_lines(file(), line_end);
        bare_seconds += seconds_since(start);
        start = std::chrono::steady_clock::now();
        const std::size_t peers = read_parse_get_peers(file());
        const double elapsed = seconds_since(start);
        model_seconds += elapsed;
        state.SetIterationTime(elapsed);
        if (lines != LINES || peers != PEERS) {
            state.SkipWithError("wrong number of lines or peers");
        }
    }
    state.counters["bare_ms"] = benchmark::Counter(bare_seconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = model_seconds / bare_seconds;
}

void ReadOnly(benchmark::State& state, const std::string& (*file)())
{
    for (auto _ : state) {
        vantrel::Vantrel model(file());
        model.read_file();
        benchmark::DoNotOptimize(model.lines.data());
        if (model.lines.size() != LINES) {
            state.SkipWithError("wrong number of lines");
        }
    }
}

void ParseOnly(benchmark::State& state)
{
    vantrel::Vantrel model(server_file());
    model.read_file();
    for (auto _ : state) {
        model.invalidate_data();
        model.parse_lines();
    }
}

// What the tunnel helper's rebuild asks for: every record with its details.
void ParseAllRecordsWithDetails(benchmark::State& state)
{
    vantrel::Vantrel model(server_file());
    model.read_file();
    for (auto _ : state) {
        model.invalidate_data();
        benchmark::DoNotOptimize(model.get_peer_records(true, true).size());
    }
}

void QueryOnePeer(benchmark::State& state)
{
    vantrel::Vantrel model(server_file());
    model.read_file();
    const vantrel::PeerKey key = vantrel::Item(peer_key(5000));
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.get_peer(key));
    }
}

// del_attr of an attribute written on half the lines of a file, below a comment on each line of the other
// half: every line of the file is looked at and all but the header go. The time per line stays the same
// from 65,536 to 524,288 lines, about 0.1 µs (the complexity line below the runs fits O(N)).
void DelAttrOnManyLines(benchmark::State& state)
{
    const auto half = static_cast<std::size_t>(state.range(0) / 2);
    std::vector<std::string> lines{"[Interface]"};
    for (std::size_t i = 0; i < half; ++i) {
        lines.push_back("# note " + std::to_string(i));
    }
    for (std::size_t i = 0; i < half; ++i) {
        lines.push_back("Foo = " + std::to_string(i));
    }
    vantrel::Vantrel model("bench");
    for (auto _ : state) {
        model.lines = lines;
        model.invalidate_data();
        const auto start = std::chrono::steady_clock::now();
        model.del_attr(std::nullopt, "Foo");
        state.SetIterationTime(seconds_since(start));
        if (model.lines.size() != 1) {
            state.SkipWithError("lines were left");
        }
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK_CAPTURE(ReadParseGetPeers, lf, server_file, '\n')->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadParseGetPeers, cr, server_file_cr, '\r')->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadParseGetPeers, crlf, server_file_crlf, '\n')->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadOnly, lf, server_file)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadOnly, cr, server_file_cr)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadOnly, crlf, server_file_crlf)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseAllRecordsWithDetails)->Unit(benchmark::kMillisecond);
BENCHMARK(QueryOnePeer)->Unit(benchmark::kMicrosecond);
BENCHMARK(DelAttrOnManyLines)
    ->RangeMultiplier(2)
    ->Range(1 << 16, 1 << 19)
    ->Complexity(benchmark::oN)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
