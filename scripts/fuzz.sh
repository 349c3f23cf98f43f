#!/usr/bin/env bash
# Builds a fuzz target with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and runs it for
# the given number of seconds (default 110). Findings go to fuzz/findings/.
# Usage: fuzz.sh [SECONDS] [vantrel|tunnel_rules]
#   vantrel        the configuration-file model: reading, queries and editing
#   tunnel_rules   the rebuild of a configuration that the Linux tunnel helper gives wg-quick
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-110}
target=${2:-vantrel}
model=()
for source in vantrel/*.cpp; do
    [[ $source == *_windows.cpp ]] || model+=("$source")
done
case $target in
vantrel) sources=("${model[@]}" fuzz/vantrel_fuzz.cpp) ;;
tunnel_rules) sources=("${model[@]}" tunnel/name.cpp tunnel/values.cpp tunnel/rules.cpp fuzz/tunnel_rules_fuzz.cpp) ;;
*) echo "usage: $0 [SECONDS] [vantrel|tunnel_rules]" >&2; exit 2 ;;
esac
out=build/fuzz/$target
mkdir -p "$out/corpus" fuzz/findings
clang++ -std=c++20 -O1 -g -I. -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -Wall -Wextra -Werror "${sources[@]}" -o "$out/fuzz"
cp fuzz/corpus/* "$out/corpus/"
"$out/fuzz" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="fuzz/findings/$target-" -print_final_stats=1 "$out/corpus" 2>&1 | tail -n 25
