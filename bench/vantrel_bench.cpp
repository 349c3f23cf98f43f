// Reading and parsing a server-sized configuration (10,000 peers) against the bare cost of reading the
// same file's lines into a vector; reading alone also with CR and CR LF line ends, which must cost about
// the same as LF.

#include "vantrel/vantrel.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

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

void BareLineRead(benchmark::State& state)
{
    for (auto _ : state) {
        std::ifstream in(server_file());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(std::move(line));
        }
        benchmark::DoNotOptimize(lines.data());
    }
}

void ReadParseGetPeers(benchmark::State& state)
{
    for (auto _ : state) {
        vantrel::Vantrel model(server_file());
        model.read_file();
        const auto peers = model.get_peers();
        benchmark::DoNotOptimize(peers.data());
        if (peers.size() != PEERS) {
            state.SkipWithError("wrong number of peers");
        }
    }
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
        benchmark::DoNotOptimize(model.peers_view().size());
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

BENCHMARK(BareLineRead)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadParseGetPeers)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadOnly, lf, server_file)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadOnly, cr, server_file_cr)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadOnly, crlf, server_file_crlf)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(QueryOnePeer)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
