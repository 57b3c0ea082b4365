#!/usr/bin/env bash
# fuzz/run_guide_fuzzer.sh [SECONDS] - builds guide_build_fuzzer (clang, address and UB
# sanitizers) and fuzzes compile and link for a bounded time, 30 s by default. Exits
# non-zero on a finding; the input is left in the build's guide-fuzz-artifacts/ and
# the log in guide-fuzz.log. FUZZ_BUILD_DIR overrides the build directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-30}
build=${FUZZ_BUILD_DIR:-build/fuzz}

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target guide_build_fuzzer -j "$(nproc)"

seeds=$build/guide-fuzz-seeds
corpus=$build/guide-fuzz-corpus
artifacts=$build/guide-fuzz-artifacts
mkdir -p "$corpus" "$artifacts"
bash fuzz/make_guide_corpus.sh "$seeds"

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
log=$build/guide-fuzz.log
status=0
"$build/fuzz/guide_build_fuzzer" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -dict=fuzz/guide_build.dict -artifact_prefix="$artifacts/" -print_final_stats=1 \
  "$corpus" "$seeds" >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 80 "$log"
  echo "run_guide_fuzzer.sh: a finding (status $status); the input is in $artifacts/" >&2
  exit "$status"
fi
grep -E '^(Done|stat::)' "$log"
echo "run_guide_fuzzer.sh: no finding; corpus $(ls "$corpus" | wc -l) inputs"
