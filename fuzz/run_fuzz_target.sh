#!/usr/bin/env bash
# fuzz/run_fuzz_target.sh TARGET [SECONDS] - builds one fuzz target (clang, address and
# UB sanitizers) and fuzzes it for a bounded time, the target's default when SECONDS is
# not given. Exits non-zero on a finding; the input that caused it is left in the
# build's <stem>-artifacts/ directory and the fuzzer's log in <stem>.log. FUZZ_BUILD_DIR
# overrides the build directory.
#
#   conversion_fuzzer   the whole conversion; 60 s; stem fuzz
#   guide_build_fuzzer  the guide builder's compile and link; 30 s; stem guide-fuzz
#   guide_read_fuzzer   arbitrary bytes as a guide; 30 s; stem guide-read-fuzz
#   list_index_fuzzer   guides in the clear through the list index; 30 s; stem list-index-fuzz
#   view_fuzzer         arbitrary bytes as a guide in the viewer, random keys; 30 s; stem view-fuzz
#   html_fuzzer         arbitrary bytes as a guide, written as a web edition; 30 s; stem html-fuzz
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
me=run_fuzz_target.sh
target=${1:?usage: $me TARGET [SECONDS]}
build=${FUZZ_BUILD_DIR:-build/fuzz}

# Per target: default seconds, file stem, longest input, dictionary, seed corpus maker.
dict=
make_seeds=
case $target in
  conversion_fuzzer)
    default_seconds=60 stem=fuzz max_len=32768 dict=fuzz/conversion.dict make_seeds=fuzz/make_corpus.sh ;;
  guide_build_fuzzer)
    default_seconds=30 stem=guide-fuzz max_len=65536 dict=fuzz/guide_build.dict make_seeds=fuzz/make_guide_corpus.sh ;;
  guide_read_fuzzer)
    default_seconds=30 stem=guide-read-fuzz max_len=65536 ;;
  list_index_fuzzer)
    default_seconds=30 stem=list-index-fuzz max_len=65536 dict=fuzz/list_index.dict make_seeds=fuzz/make_list_corpus.sh ;;
  view_fuzzer)
    default_seconds=30 stem=view-fuzz max_len=65536 ;;
  html_fuzzer)
    default_seconds=30 stem=html-fuzz max_len=65536 make_seeds=fuzz/make_html_corpus.sh ;;
  *)
    echo "$me: unknown target '$target' (conversion_fuzzer, guide_build_fuzzer, guide_read_fuzzer, list_index_fuzzer, view_fuzzer, html_fuzzer)" >&2
    exit 2 ;;
esac
seconds=${2:-$default_seconds}

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target "$target" -j "$(nproc)"

corpus=$build/$stem-corpus
artifacts=$build/$stem-artifacts
mkdir -p "$corpus" "$artifacts"
seeds=()
if [ -n "$make_seeds" ]; then
  bash "$make_seeds" "$build/$stem-seeds"
  seeds+=("$build/$stem-seeds")
else
  # The readers' seeds are the sample guides, when the shared samples are there.
  for dir in ../shared/ng-samples/guides ../shared/ng-samples/eg; do
    [ -d "$dir" ] && seeds+=("$dir")
  done
  [ "${#seeds[@]}" -gt 0 ] || echo "$me: no sample guides in ../shared/ng-samples; starting from nothing"
fi
options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len")
[ -z "$dict" ] || options+=(-dict="$dict")

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
log=$build/$stem.log
status=0
"$build/fuzz/$target" "${options[@]}" -artifact_prefix="$artifacts/" -print_final_stats=1 \
  "$corpus" "${seeds[@]}" >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 80 "$log"
  echo "$me: $target: a finding (status $status); the input is in $artifacts/" >&2
  exit "$status"
fi
grep -E '^(Done|stat::)' "$log"
echo "$me: $target: no finding; corpus $(ls "$corpus" | wc -l) inputs"
