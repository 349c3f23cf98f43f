#!/usr/bin/env bash
# Builds the fuzz targets with clang in build/fuzz (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer;
# the other builds stay GCC) and runs one of them for the given number of seconds (default 110). Findings
# go to fuzz/findings/.
# Usage: fuzz.sh [SECONDS] [vantrel|tunnel_rules|tunnel_status]
#   vantrel        the configuration-file model: reading, queries and editing
#   tunnel_rules   the rebuild of a configuration that the Linux tunnel helper gives wg-quick
#   tunnel_status  the reading of wg's status output and of the helper's status line
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-110}
target=${2:-vantrel}
case $target in
vantrel | tunnel_rules) seeds=fuzz/corpus/configuration ;;
tunnel_status) seeds=fuzz/corpus/status ;;
*) echo "usage: $0 [SECONDS] [vantrel|tunnel_rules|tunnel_status]" >&2; exit 2 ;;
esac
out=build/fuzz
mkdir -p "$out"
# The build's output is shown only when it fails.
if ! { CXX=clang++ cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Debug -DBRENX_FUZZ=ON -DBRENX_WERROR=ON \
    -DBRENX_BUILD_APP=OFF -DBRENX_BUILD_TESTS=OFF -DBRENX_BUILD_BENCH=OFF &&
    cmake --build "$out" -j "$(nproc)" --target "${target}_fuzz"; } >"$out/build.log" 2>&1; then
    cat "$out/build.log"
    exit 1
fi
corpus=$out/corpus/$target
mkdir -p "$corpus" fuzz/findings
cp "$seeds"/* "$corpus/"
"$out/fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="fuzz/findings/$target-" -print_final_stats=1 "$corpus" 2>&1 | tail -n 25
