#!/usr/bin/env bash
# Runs loomwright on synthetic lists of 1x, 4x and 20x the size of the real one
# and compares it with the floor of its file traffic: dd copying the same input
# bytes with 512-byte reads and writes. Prints one table and the three targets;
# exits 1 when a target is missed, 2 when the run itself goes wrong.
#
# Environment:
#   LOOMWRIGHT  binary to measure; when unset, a release build is made in build/bench-release
#   BENCH_DIR   scratch directory for the lists and the outputs (default /tmp/loomwright-bench)
#   SCALES      list sizes to run, smallest first (default "1 4 20")
#   REPEATS     timed runs per size and program; the best wall time counts (default 5)
#   SEED        generator seed (default 1)
#   OVERWRITE   1: every timed run writes over the outputs of the run before (for both
#               loomwright and dd) instead of into a directory holding only the inputs
set -euo pipefail
export LC_ALL=C

bench_source="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
readonly bench_source
readonly repo_root="${bench_source%/*}"
readonly bench_dir="${BENCH_DIR:-/tmp/loomwright-bench}"
read -r -a scales <<<"${SCALES:-1 4 20}"
readonly scales
readonly overwrite="${OVERWRITE:-0}"
readonly repeats="${REPEATS:-5}"
readonly seed="${SEED:-1}"
readonly time_command=/usr/bin/time

# The targets: ratio to the dd floor at the largest size, growth of peak memory
# from the smallest size to the largest, and time growth with 10% slack over linear.
readonly max_floor_ratio=1.3
readonly max_rss_growth_kb=256
readonly linear_slack=1.1

fail() {
  echo "run_benchmark: $*" >&2
  exit 2
}

[[ -x "$time_command" ]] || fail "$time_command is missing (Debian package 'time')"
command -v python3 >/dev/null || fail "python3 is needed for the list generator"
(( repeats >= 1 )) || fail "REPEATS must be at least 1"

if [[ -n "${LOOMWRIGHT:-}" ]]; then
  binary="$(realpath "$LOOMWRIGHT")"
else
  echo "Building the release binary in build/bench-release ..." >&2
  mkdir -p "$bench_dir"
  (cd "$repo_root" &&
    cmake --preset release -B build/bench-release &&
    cmake --build build/bench-release -j 8 --target loomwright) >"$bench_dir/build.log" 2>&1 ||
    fail "release build failed; see $bench_dir/build.log"
  binary="$repo_root/build/bench-release/loomwright"
fi
[[ -x "$binary" ]] || fail "no binary at $binary"

mkdir -p "$bench_dir"

# Input files in the order loomwright reads them.
input_files() {
  local dir="$1" name
  for name in "$dir"/INTERRUP.1ST "$dir"/INTERRUP.[A-Z]; do
    [[ -f "$name" ]] && echo "$name"
  done
  return 0
}

# Everything in a list directory except its inputs is output of an earlier run.
remove_outputs() {
  find "$1" -maxdepth 1 -type f ! -regex '.*/INTERRUP\.\(1ST\|[A-Z]\)' -delete
}

# Generates a list unless one from the same generator and arguments is there.
prepare_list() {
  local scale="$1" dir="$bench_dir/x$1"
  local stamp
  stamp="$(cksum <"$bench_source/generate_list.py") scale=$scale seed=$seed"
  if [[ ! -f "$dir.stamp" || "$(cat "$dir.stamp")" != "$stamp" ]]; then
    rm -rf "$dir" "$dir.stamp"
    python3 "$bench_source/generate_list.py" --scale "$scale" --seed "$seed" "$dir"
    echo "$stamp" >"$dir.stamp"
  fi
}

now() { echo "$EPOCHREALTIME"; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", b - a }'; }

# One run of loomwright in its list directory: sets run_wall, run_user, run_sys,
# run_rss_kb, run_status.
measure_loomwright() {
  local dir="$1" report="$bench_dir/time-report" start end
  [[ "$overwrite" == 1 ]] || remove_outputs "$dir"
  start="$(now)"
  set +e
  (cd "$dir" && "$time_command" -v -o "$report" "$binary" >/dev/null 2>"$bench_dir/stderr")
  run_status=$?
  set -e
  end="$(now)"
  run_wall="$(elapsed "$start" "$end")"
  run_user="$(awk -F': ' '/User time/ { print $2 }' "$report")"
  run_sys="$(awk -F': ' '/System time/ { print $2 }' "$report")"
  run_rss_kb="$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$report")"
}

# dd's own transfer times, summed over the input files: the floor without the
# start-up of a dozen processes. Sets dd_wall.
measure_dd() {
  local dir="$1" out="$bench_dir/dd-out" file seconds
  [[ "$overwrite" == 1 ]] || rm -rf "$out"
  mkdir -p "$out"
  dd_wall=0
  while read -r file; do
    seconds="$(dd if="$file" of="$out/$(basename "$file")" bs=512 2>&1 |
      sed -n 's/.* copied, \([0-9.e+-]*\) s.*/\1/p')"
    [[ -n "$seconds" ]] || fail "could not read dd's time for $file"
    dd_wall="$(awk -v a="$dd_wall" -v b="$seconds" 'BEGIN { printf "%.4f", a + b }')"
  done < <(input_files "$dir")
}

# A conversion fault is reported with what it takes to see it again.
check_conversion() {
  local dir="$1" scale="$2"
  local sections
  sections="$(find "$dir" -maxdepth 1 -type f -name 'IN??' | wc -l)"
  if (( run_status != 0 || sections == 0 )); then
    echo "run_benchmark: conversion fault at scale $scale: exit status $run_status," \
      "$sections section files IN??" >&2
    echo "  reproduce: python3 bench/generate_list.py --scale $scale --seed $seed DIR &&" \
      "(cd DIR && $binary)" >&2
    [[ -s "$bench_dir/stderr" ]] && sed 's/^/  stderr: /' "$bench_dir/stderr" >&2
    exit 2
  fi
}

declare -A input_mb wall user sys rss dd ratio
for scale in "${scales[@]}"; do
  prepare_list "$scale"
  dir="$bench_dir/x$scale"
  bytes=0
  while read -r file; do bytes=$(( bytes + $(stat -c %s "$file") )); done < <(input_files "$dir")
  input_mb[$scale]="$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }')"

  # One untimed round fills the page cache and checks that the conversion works.
  measure_loomwright "$dir"
  check_conversion "$dir" "$scale"
  measure_dd "$dir"

  best_wall="" best_dd="" max_rss=0
  for (( round = 1; round <= repeats; ++round )); do
    measure_loomwright "$dir"
    check_conversion "$dir" "$scale"
    if [[ -z "$best_wall" ]] || awk -v a="$run_wall" -v b="$best_wall" 'BEGIN { exit !(a < b) }'; then
      best_wall="$run_wall"
      user[$scale]="$run_user"
      sys[$scale]="$run_sys"
    fi
    (( run_rss_kb > max_rss )) && max_rss="$run_rss_kb"
    measure_dd "$dir"
    if [[ -z "$best_dd" ]] || awk -v a="$dd_wall" -v b="$best_dd" 'BEGIN { exit !(a < b) }'; then
      best_dd="$dd_wall"
    fi
  done
  remove_outputs "$dir"
  rm -rf "$bench_dir/dd-out"
  wall[$scale]="$best_wall"
  rss[$scale]="$max_rss"
  dd[$scale]="$best_dd"
  ratio[$scale]="$(awk -v a="$best_wall" -v b="$best_dd" 'BEGIN { printf "%.2f", a / b }')"
done

echo
echo "loomwright: $binary"
echo "best of $repeats runs; wall and dd in seconds; dd = dd bs=512 over the same input files"
[[ "$overwrite" == 1 ]] && echo "every run writes over the outputs of the run before"
echo
printf '| %5s | %8s | %7s | %6s | %6s | %11s | %7s | %8s |\n' \
  scale "input MB" wall user sys "peak RSS KB" "dd wall" "ratio"
printf '|%s|%s|%s|%s|%s|%s|%s|%s|\n' \
  ------: ---------: --------: -------: -------: ------------: --------: ---------:
for scale in "${scales[@]}"; do
  printf '| %4sx | %8s | %7.3f | %6.2f | %6.2f | %11s | %7.3f | %8s |\n' \
    "$scale" "${input_mb[$scale]}" "${wall[$scale]}" "${user[$scale]}" "${sys[$scale]}" \
    "${rss[$scale]}" "${dd[$scale]}" "${ratio[$scale]}"
done

small="${scales[0]}"
large="${scales[${#scales[@]} - 1]}"
missed=0
check() {
  local description="$1" ok="$2"
  if [[ "$ok" == 1 ]]; then
    echo "  met:    $description"
  else
    echo "  MISSED: $description"
    missed=1
  fi
}
echo
echo "Targets:"
check "ratio to dd at ${large}x ${ratio[$large]} <= $max_floor_ratio" \
  "$(awk -v r="${ratio[$large]}" -v m="$max_floor_ratio" 'BEGIN { print (r <= m) }')"
rss_growth=$(( rss[$large] - rss[$small] ))
check "peak RSS growth ${small}x to ${large}x ${rss_growth} KB <= $max_rss_growth_kb KB" \
  "$(( rss_growth <= max_rss_growth_kb ))"
limit="$(awk -v a="${wall[$small]}" -v s="$small" -v l="$large" -v k="$linear_slack" \
  'BEGIN { printf "%.3f", a * (l / s) * k }')"
check "time at ${large}x ${wall[$large]} s <= $(awk -v s="$small" -v l="$large" -v k="$linear_slack" \
  'BEGIN { printf "%g", (l / s) * k }') x time at ${small}x = $limit s" \
  "$(awk -v a="${wall[$large]}" -v b="$limit" 'BEGIN { print (a <= b) }')"
exit "$missed"
