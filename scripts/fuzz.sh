#!/usr/bin/env bash
# Builds the model's fuzz target with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and
# runs it for the given number of seconds (default 110). Findings go to fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-110}
out=build/fuzz
mkdir -p "$out" "$out/corpus" fuzz/findings
sources=(fuzz/vantrel_fuzz.cpp)
for source in vantrel/*.cpp; do
    [[ $source == *_windows.cpp ]] || sources+=("$source")
done
clang++ -std=c++20 -O1 -g -I. -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -Wall -Wextra -Werror "${sources[@]}" -o "$out/vantrel_fuzz"
cp fuzz/corpus/* "$out/corpus/"
"$out/vantrel_fuzz" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix=fuzz/findings/ -print_final_stats=1 "$out/corpus" 2>&1 | tail -n 25
