#!/usr/bin/env bash
# Times loomwright on synthetic lists of 1x, 4x and 20x the size of the real one
# against its fair floor: bench/fair_floor replaying the same file traffic (the
# same reads, the same output files created in the same order with the same
# sizes, 512 bytes at a time) with no text work. Runs are paired, converter then
# floor, in two states: a fresh directory holding only links to the inputs, and
# the directory of the previous run. dd copying the inputs is a second yardstick.
# Prints one table and the targets; exits 1 when a target is missed, 2 when the
# run itself goes wrong.
#
# Environment:
#   LOOMWRIGHT     binary to measure; when unset, a release build is made in build/bench-release
#   FAIR_FLOOR     floor binary; when unset, built with the release build
#   FLOOR_REPLACE  how the floor replaces an existing output: unlink (default) or truncate
#   GUIDE_TOOL     loomwright-ng binary whose `make` is timed on each converted list, in the
#                  same two states, against bench/make_floor (default: the one built alongside)
#   MAKE_FLOOR     the make floor binary; when unset, built with the release build
#   FLOOR_OBJECTS  how the make floor replaces an old object: unlink (default: remove it, then
#                  rename, as make does) or rename (over it)
#   BENCH_DIR      scratch directory for the lists and the runs (default /tmp/loomwright-bench)
#   SCALES         list sizes to run, smallest first (default "1 4 20")
#   STATES         "fresh", "rerun" or both (default "fresh rerun")
#   REPEATS        timed pairs per size and state (default 7)
#   SEED           generator seed (default 1)
set -euo pipefail
export LC_ALL=C

bench_source="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
readonly bench_source
readonly repo_root="${bench_source%/*}"
readonly bench_dir="${BENCH_DIR:-/tmp/loomwright-bench}"
read -r -a scales <<<"${SCALES:-1 4 20}"
readonly scales
read -r -a states <<<"${STATES:-fresh rerun}"
readonly states
readonly repeats="${REPEATS:-7}"
readonly seed="${SEED:-1}"
readonly floor_replace="${FLOOR_REPLACE:-unlink}"
readonly floor_objects="${FLOOR_OBJECTS:-unlink}"
readonly time_command=/usr/bin/time

# The targets: median ratio to the fair floor at the largest size in every state,
# growth of peak memory from the smallest size to the largest, and time growth
# with 10% slack over linear.
readonly max_floor_ratio=1.1
readonly max_rss_growth_kb=256
readonly linear_slack=1.1
# The guide build: at most this many times the conversion, at every size and in both states.
readonly max_make_ratio=2

fail() {
  echo "run_benchmark: $*" >&2
  exit 2
}

[[ -x "$time_command" ]] || fail "$time_command is missing (Debian package 'time')"
command -v python3 >/dev/null || fail "python3 is needed for the list generator"
(( repeats >= 1 )) || fail "REPEATS must be at least 1"
[[ "$floor_replace" == unlink || "$floor_replace" == truncate ]] || fail "FLOOR_REPLACE is unlink or truncate"
for state in "${states[@]}"; do
  [[ "$state" == fresh || "$state" == rerun ]] || fail "unknown state $state"
done

mkdir -p "$bench_dir"
if [[ -z "${LOOMWRIGHT:-}" || -z "${FAIR_FLOOR:-}" ]]; then
  echo "Building the release binaries in build/bench-release ..." >&2
  (cd "$repo_root" &&
    cmake --preset release -B build/bench-release -DLOOMWRIGHT_TESTS=OFF &&
    cmake --build build/bench-release -j 4) >"$bench_dir/build.log" 2>&1 ||
    fail "release build failed; see $bench_dir/build.log"
fi
binary="$(realpath "${LOOMWRIGHT:-$repo_root/build/bench-release/loomwright}")"
floor="$(realpath "${FAIR_FLOOR:-$repo_root/build/bench-release/bench/fair_floor}")"
guide_tool="${GUIDE_TOOL:-$repo_root/build/bench-release/loomwright-ng}"
make_floor="$(realpath "${MAKE_FLOOR:-$repo_root/build/bench-release/bench/make_floor}")"
[[ -x "$binary" ]] || fail "no binary at $binary"
[[ -x "$floor" ]] || fail "no fair floor at $floor"
# The guide build joins only where the toolchain has its make command.
if [[ -x "$guide_tool" ]] && "$guide_tool" --help 2>&1 | grep -qw make; then
  guide_tool="$(realpath "$guide_tool")"
  [[ -x "$make_floor" ]] || fail "no make floor at $make_floor"
else
  guide_tool=""
fi

# Input files in the order loomwright reads them: the data files, then the introduction.
data_files() {
  local dir="$1" letter
  for letter in {A..Z}; do
    [[ -f "$dir/INTERRUP.$letter" ]] || break
    echo "INTERRUP.$letter"
  done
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

# A directory holding only hard links to the list's inputs.
link_inputs() {
  local list="$1" dir="$2" name
  rm -rf "$dir"
  mkdir -p "$dir"
  for name in INTERRUP.1ST $(data_files "$list"); do ln "$list/$name" "$dir/$name"; done
}

# The name a DOS name rule gives an output: upper case, eight characters and three more.
shape() {
  awk '{ n = toupper($0); d = index(n, ".")
         if (d == 0 && length(n) > 8) n = substr(n, 1, 8) "." substr(n, 9)
         d = index(n, "."); if (d > 0) n = substr(n, 1, d + 3)
         print n }'
}

size_of() { stat -c %s "$1"; }

# The floor's plan, from a finished run in `dir`: the three phases with their
# inputs and their outputs in the order the converter creates them.
write_plan() {
  local dir="$1" plan="$2" name
  {
    echo phase
    for name in $(data_files "$dir"); do echo "read $name $(size_of "$dir/$name")"; done
    for name in $(sed -n 's/^ngc \(.*\)\r$/\1/p' "$dir/INTERRUP.BAT" | grep -iv '^ovcred' | shape); do
      echo "shown $name $(size_of "$dir/$name")"
    done
    echo phase
    echo "read INTERRUP.1ST $(size_of "$dir/INTERRUP.1ST")"
    for name in $(sed -n 's/^ngc \(ovcred.*\)\r$/\1/p' "$dir/INTERRUP.BAT" | shape); do
      echo "shown $name $(size_of "$dir/$name")"
    done
    echo phase
    for name in CREDIT OVCRED INTERRUP.BAT INMASTER INTER INASCII LINES; do
      echo "create $name $(size_of "$dir/$name")"
    done
  } >"$plan" || fail "no plan from the run in $dir"
}

# The make floor's plan, from a finished build in `dir`: each source and its object, then
# the objects the link reads and the guide.
write_make_plan() {
  local dir="$1" plan="$2" name object
  {
    for name in $(sed -n 's/^ngc \(.*\)\r$/\1/Ip' "$dir/INTERRUP.BAT" | shape); do
      object="$name.NGO"
      echo "compile $name $object $(size_of "$dir/$object")"
    done
    for name in $(sed -n 's/^ngc \(.*\)\r$/\1/Ip' "$dir/INTERRUP.BAT" | shape); do echo "read $name.NGO"; done
    echo "link INTER INTER.NG $(size_of "$dir/INTER.NG")"
  } >"$plan" || fail "no make plan from the build in $dir"
}

# A directory holding only hard links to a conversion's outputs, for a first build.
link_sources() {
  local from="$1" dir="$2" name
  rm -rf "$dir"
  mkdir -p "$dir"
  for name in $(ls "$from"); do
    case "$name" in *.NGO | *.ngo | *.NG) continue ;; esac
    ln "$from/$name" "$dir/$name"
  done
}

# One build in a state, as run_in_state: sets run_wall and run_rss_kb.
build_in_state() {
  local program="$1" state="$2" scale="$3"
  shift 3
  local dir="$bench_dir/build-$program-$state"
  if [[ "$state" == fresh || ! -d "$dir" ]]; then
    link_sources "$bench_dir/run-loomwright-fresh" "$dir"
  fi
  timed_run "$dir" "$@"
  check_status "$program" "$scale"
}

now() { echo "$EPOCHREALTIME"; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", b - a }'; }

# One timed process in `dir`: sets run_wall, run_rss_kb, run_status.
timed_run() {
  local dir="$1" start end
  shift
  local report="$bench_dir/time-report"
  start="$(now)"
  set +e
  (cd "$dir" && "$time_command" -v -o "$report" "$@" >/dev/null 2>"$bench_dir/stderr")
  run_status=$?
  set -e
  end="$(now)"
  run_wall="$(elapsed "$start" "$end")"
  run_rss_kb="$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$report")"
}

check_status() {
  local what="$1" scale="$2"
  if (( run_status != 0 )); then
    echo "run_benchmark: $what failed at scale $scale with exit status $run_status" >&2
    echo "  reproduce: python3 bench/generate_list.py --scale $scale --seed $seed DIR &&" \
      "(cd DIR && $binary)" >&2
    [[ -s "$bench_dir/stderr" ]] && sed 's/^/  stderr: /' "$bench_dir/stderr" >&2
    exit 2
  fi
}

# One run of a program in a state: a new directory of links for a fresh run, the
# program's own previous directory for a re-run.
run_in_state() {
  local program="$1" state="$2" scale="$3"
  shift 3
  local dir="$bench_dir/run-$program-$state"
  if [[ "$state" == fresh || ! -d "$dir" ]]; then
    link_inputs "$bench_dir/x$scale" "$dir"
  fi
  timed_run "$dir" "$@"
  check_status "$program" "$scale"
}

# dd's own transfer times over the input files, summed; sets dd_wall.
measure_dd() {
  local list="$1" state="$2" out="$bench_dir/dd-out" file seconds
  [[ "$state" == rerun ]] || rm -rf "$out"
  mkdir -p "$out"
  dd_wall=0
  for file in INTERRUP.1ST $(data_files "$list"); do
    seconds="$(dd if="$list/$file" of="$out/$file" bs=512 2>&1 |
      sed -n 's/.* copied, \([0-9.e+-]*\) s.*/\1/p')"
    [[ -n "$seconds" ]] || fail "could not read dd's time for $file"
    dd_wall="$(awk -v a="$dd_wall" -v b="$seconds" 'BEGIN { printf "%.4f", a + b }')"
  done
}

# min and median of the numbers on standard input.
min_of() { sort -g | head -n 1; }
median_of() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A input_mb conv_median floor_median ratio_min ratio_median dd_best rss
declare -A guide_median guide_floor_median guide_ratio guide_floor_ratio guide_rss
for scale in "${scales[@]}"; do
  prepare_list "$scale"
  list="$bench_dir/x$scale"
  bytes=0
  for file in INTERRUP.1ST $(data_files "$list"); do bytes=$(( bytes + $(size_of "$list/$file") )); done
  input_mb[$scale]="$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }')"

  # The plan comes from a finished run, which also warms the page cache.
  run_in_state loomwright fresh "$scale" "$binary"
  plan="$bench_dir/plan-x$scale"
  write_plan "$bench_dir/run-loomwright-fresh" "$plan"

  for state in "${states[@]}"; do
    # One untimed pair leaves a previous run behind for the re-run state.
    run_in_state loomwright "$state" "$scale" "$binary"
    run_in_state floor "$state" "$scale" "$floor" --replace="$floor_replace" "$plan"
    measure_dd "$list" "$state"
    conv_walls=() floor_walls=() ratios=() dd_walls=()
    max_rss=0
    for (( round = 1; round <= repeats; ++round )); do
      run_in_state loomwright "$state" "$scale" "$binary"
      conv_walls+=("$run_wall")
      (( run_rss_kb > max_rss )) && max_rss="$run_rss_kb"
      run_in_state floor "$state" "$scale" "$floor" --replace="$floor_replace" "$plan"
      floor_walls+=("$run_wall")
      ratios+=("$(awk -v a="${conv_walls[-1]}" -v b="$run_wall" 'BEGIN { printf "%.3f", a / b }')")
      measure_dd "$list" "$state"
      dd_walls+=("$dd_wall")
    done
    key="$scale,$state"
    conv_median[$key]="$(printf '%s\n' "${conv_walls[@]}" | median_of)"
    floor_median[$key]="$(printf '%s\n' "${floor_walls[@]}" | median_of)"
    ratio_min[$key]="$(printf '%s\n' "${ratios[@]}" | min_of)"
    ratio_median[$key]="$(printf '%s\n' "${ratios[@]}" | median_of)"
    dd_best[$key]="$(printf '%s\n' "${dd_walls[@]}" | median_of)"
    rss[$key]="$max_rss"
  done

  # The guide build, on a fresh conversion's outputs: first builds and re-builds over the
  # objects and the guide of the build before, each paired with the make floor.
  if [[ -n "$guide_tool" ]]; then
    run_in_state loomwright fresh "$scale" "$binary"
    build_in_state make fresh "$scale" "$guide_tool" make
    write_make_plan "$bench_dir/build-make-fresh" "$bench_dir/make-plan-x$scale"
    for state in "${states[@]}"; do
      build_in_state make "$state" "$scale" "$guide_tool" make
      build_in_state floor "$state" "$scale" "$make_floor" --objects="$floor_objects" "$bench_dir/make-plan-x$scale"
      make_walls=() make_floor_walls=() make_ratios=() make_floor_ratios=()
      max_rss=0
      for (( round = 1; round <= repeats; ++round )); do
        run_in_state loomwright "$state" "$scale" "$binary"
        conversion_wall="$run_wall"
        build_in_state make "$state" "$scale" "$guide_tool" make
        make_walls+=("$run_wall")
        make_ratios+=("$(awk -v a="$run_wall" -v b="$conversion_wall" 'BEGIN { printf "%.3f", a / b }')")
        (( run_rss_kb > max_rss )) && max_rss="$run_rss_kb"
        build_in_state floor "$state" "$scale" "$make_floor" --objects="$floor_objects" "$bench_dir/make-plan-x$scale"
        make_floor_walls+=("$run_wall")
        make_floor_ratios+=("$(awk -v a="${make_walls[-1]}" -v b="$run_wall" 'BEGIN { printf "%.3f", a / b }')")
      done
      key="$scale,$state"
      guide_median[$key]="$(printf '%s\n' "${make_walls[@]}" | median_of)"
      guide_floor_median[$key]="$(printf '%s\n' "${make_floor_walls[@]}" | median_of)"
      guide_ratio[$key]="$(printf '%s\n' "${make_ratios[@]}" | median_of)"
      guide_floor_ratio[$key]="$(printf '%s\n' "${make_floor_ratios[@]}" | median_of)"
      guide_rss[$key]="$max_rss"
    done
  fi
  rm -rf "$bench_dir"/run-* "$bench_dir"/build-* "$bench_dir/dd-out"
done

echo
echo "loomwright: $binary"
echo "fair floor: $floor (replaces by $floor_replace)"
echo "file system of $bench_dir: $(df -T "$bench_dir" | awk 'NR == 2 { print $2 }')," \
  "mount options $(findmnt -n -o OPTIONS -T "$bench_dir" 2>/dev/null || echo unknown)"
echo "$repeats pairs per row, converter then floor; times are medians in seconds;"
echo "ratio = converter / floor pair by pair, min and median; dd = dd bs=512 over the inputs, median"
echo
printf '| %5s | %6s | %8s | %9s | %8s | %9s | %12s | %7s | %6s | %8s |\n' \
  scale state "input MB" loomwright floor "ratio min" "ratio median" "dd" "to dd" "peak KB"
printf '|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|\n' \
  ------: :------- ---------: ----------: ---------: ----------: -------------: --------: -------: ---------:
for scale in "${scales[@]}"; do
  for state in "${states[@]}"; do
    key="$scale,$state"
    printf '| %4sx | %6s | %8s | %9.3f | %8.3f | %9.3f | %12.3f | %7.3f | %6.2f | %8s |\n' \
      "$scale" "$state" "${input_mb[$scale]}" "${conv_median[$key]}" "${floor_median[$key]}" \
      "${ratio_min[$key]}" "${ratio_median[$key]}" "${dd_best[$key]}" \
      "$(awk -v a="${conv_median[$key]}" -v b="${dd_best[$key]}" 'BEGIN { printf "%.2f", a / b }')" \
      "${rss[$key]}"
  done
done
if [[ -n "$guide_tool" ]]; then
  echo
  echo "guide build: $guide_tool make, on a conversion's outputs, paired with the conversion and"
  echo "with the make floor ($make_floor, objects replaced by $floor_objects); ratios are medians"
  echo "of the pairs"
  printf '| %5s | %6s | %8s | %10s | %17s | %13s | %8s |\n' \
    scale state "make s" "floor s" "make / conversion" "make / floor" "peak KB"
  printf '|%s|%s|%s|%s|%s|%s|%s|\n' ------: :------- ---------: -----------: ------------------: --------------: ---------:
  for scale in "${scales[@]}"; do
    for state in "${states[@]}"; do
      key="$scale,$state"
      printf '| %4sx | %6s | %8.3f | %10.3f | %17.2f | %13.2f | %8s |\n' "$scale" "$state" \
        "${guide_median[$key]}" "${guide_floor_median[$key]}" "${guide_ratio[$key]}" \
        "${guide_floor_ratio[$key]}" "${guide_rss[$key]}"
    done
  done
fi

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
for state in "${states[@]}"; do
  key="$large,$state"
  check "$state: median ratio to the fair floor at ${large}x ${ratio_median[$key]} <= $max_floor_ratio" \
    "$(awk -v r="${ratio_median[$key]}" -v m="$max_floor_ratio" 'BEGIN { print (r <= m) }')"
done
first_state="${states[0]}"
rss_growth=$(( rss[$large,$first_state] - rss[$small,$first_state] ))
check "peak RSS growth ${small}x to ${large}x ${rss_growth} KB <= $max_rss_growth_kb KB" \
  "$(( rss_growth <= max_rss_growth_kb ))"
limit="$(awk -v a="${conv_median[$small,$first_state]}" -v s="$small" -v l="$large" -v k="$linear_slack" \
  'BEGIN { printf "%.3f", a * (l / s) * k }')"
check "time at ${large}x ${conv_median[$large,$first_state]} s <= $(awk -v s="$small" -v l="$large" \
  -v k="$linear_slack" 'BEGIN { printf "%g", (l / s) * k }') x time at ${small}x = $limit s" \
  "$(awk -v a="${conv_median[$large,$first_state]}" -v b="$limit" 'BEGIN { print (a <= b) }')"
if [[ -n "$guide_tool" ]]; then
  for scale in "${scales[@]}"; do
    for state in "${states[@]}"; do
      key="$scale,$state"
      check "$state: make at ${scale}x ${guide_ratio[$key]} x the conversion <= $max_make_ratio" \
        "$(awk -v r="${guide_ratio[$key]}" -v m="$max_make_ratio" 'BEGIN { print (r <= m) }')"
    done
  done
fi
exit "$missed"
