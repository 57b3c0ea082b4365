#!/usr/bin/env bash
# fuzz/run_guide_read_fuzzer.sh [SECONDS] - builds guide_read_fuzzer (clang, address and UB
# sanitizers) and feeds it arbitrary bytes as a .ng guide for a bounded time, 30 s
# by default. Seeds: the sample guides in ../shared/ng-samples when present. Exits
# non-zero on a finding; the input is left in the build's guide-read-fuzz-artifacts/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-30}
build=${FUZZ_BUILD_DIR:-build/fuzz}

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target guide_read_fuzzer -j "$(nproc)"

corpus=$build/guide-read-fuzz-corpus
artifacts=$build/guide-read-fuzz-artifacts
mkdir -p "$corpus" "$artifacts"
seeds=()
for dir in ../shared/ng-samples/guides ../shared/ng-samples/eg; do
  [ -d "$dir" ] && seeds+=("$dir")
done
[ "${#seeds[@]}" -gt 0 ] || echo "run_guide_read_fuzzer.sh: no sample guides in ../shared/ng-samples; starting from nothing"

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
log=$build/guide-read-fuzz.log
status=0
"$build/fuzz/guide_read_fuzzer" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -artifact_prefix="$artifacts/" -print_final_stats=1 \
  "$corpus" "${seeds[@]}" >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 80 "$log"
  echo "run_guide_read_fuzzer.sh: a finding (status $status); the input is in $artifacts/" >&2
  exit "$status"
fi
grep -E '^(Done|stat::)' "$log"
echo "run_guide_read_fuzzer.sh: no finding; corpus $(ls "$corpus" | wc -l) inputs"
