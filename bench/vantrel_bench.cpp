// Reading and parsing a server-sized configuration (10,000 peers) against the bare cost of reading the
// same file's lines into a vector.

#include "vantrel/vantrel.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string peer_key(int i)
{
    std::string key = "peer" + std::to_string(i);
    key.resize(43, 'A');
    return key + "=";
}

const std::string& server_file()
{
    static const std::string path = [] {
        const auto file = std::filesystem::temp_directory_path() / "vantrel-bench-10000-peers.conf";
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << "[Interface]\nAddress = 10.0.0.1/16\nListenPort = 51820\nPrivateKey = " << peer_key(-1) << "\n";
        for (int i = 0; i < 10000; ++i) {
            out << "\n# customer " << i << "\n[Peer]\nPublicKey = " << peer_key(i) << "\nPresharedKey = "
                << peer_key(i + 1) << "\nAllowedIPs = 10.0." << i / 250 << "." << i % 250 << "/32\n";
        }
        return file.string();
    }();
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
        if (peers.size() != 10000) {
            state.SkipWithError("wrong number of peers");
        }
    }
}

void ReadOnly(benchmark::State& state)
{
    for (auto _ : state) {
        vantrel::Vantrel model(server_file());
        model.read_file();
        benchmark::DoNotOptimize(model.lines.data());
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
BENCHMARK(ReadOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(QueryOnePeer)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
