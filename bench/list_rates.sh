#!/usr/bin/env bash
# Measures the list index on generated lists: how many of the list's own references
# resolve (see-also references to entries, table mentions, table headings) and how long
# opening the guide takes with the index built (median of 7 in-process openings, warm
# cache), in a release build. The measuring is the test ListIndexRates, run here on each
# list's built guide; it fails when fewer than 99.5% of the see-also references to
# entries resolve or any table reference does not.
#
# Environment:
#   BENCH_DIR  scratch directory for the lists (default /tmp/loomwright-bench)
#   SCALES     list sizes (default "1")
#   SEED       generator seed (default 1)
set -euo pipefail
export LC_ALL=C

bench_source="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
readonly bench_source
readonly repo_root="${bench_source%/*}"
readonly bench_dir="${BENCH_DIR:-/tmp/loomwright-bench}"
read -r -a scales <<<"${SCALES:-1}"
readonly scales
readonly seed="${SEED:-1}"
readonly build="$repo_root/build/release"

command -v python3 >/dev/null || { echo "list_rates: python3 is needed for the list generator" >&2; exit 2; }
cd "$repo_root"
cmake --preset release >/dev/null
cmake --build --preset release -j 4 --target loomwright loomwright-ng loomwright_list_tests >/dev/null

mkdir -p "$bench_dir"
for scale in "${scales[@]}"; do
  dir="$bench_dir/index-x$scale"
  stamp="$(cksum <"$bench_source/generate_list.py") scale=$scale seed=$seed"
  if [[ ! -f "$dir.stamp" || "$(cat "$dir.stamp")" != "$stamp" || ! -f "$dir/INTER.NG" ]]; then
    rm -rf "$dir" "$dir.stamp"
    python3 "$bench_source/generate_list.py" --scale "$scale" --seed "$seed" "$dir"
    "$build/loomwright" -C "$dir" >/dev/null
    "$build/loomwright-ng" -C "$dir" make
    echo "$stamp" >"$dir.stamp"
  fi
  LIST_RATES_GUIDE="$dir/INTER.NG" "$build/tests/loomwright_list_tests" \
    --gtest_filter='ListIndexRates.*' --gtest_brief=1 | grep -v '^\[' || exit 1
done
