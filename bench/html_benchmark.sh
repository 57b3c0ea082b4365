#!/usr/bin/env bash
# Times `loomwright-ng html` against its floor and against `loomwright-ng dump` of the same
# guide, in triples: the guide of a synthetic list in the real list's shape (1x is about
# 8,000 entries), made with the converter and `loomwright-ng make`. The floor is
# bench/html_floor replaying the site's files, sizes and directories with no text work.
# Prints the triples' ratios (html over floor, html over dump), the peak memory of each,
# and what the site holds: its pages, its bytes and the size of its search index. Then,
# where Chromium is installed, bench/search_benchmark.py times a first query after a cold
# page load on each site and counts the index it loads. Exits 1 when a target is missed,
# 2 when the run itself goes wrong.
#
# Environment:
#   LOOMWRIGHT     the converter; LOOMWRIGHT_NG the toolchain; HTML_FLOOR the floor. When
#                  any is unset, a release build is made in build/bench-release.
#   BENCH_DIR      scratch directory (default /tmp/loomwright-html-bench)
#   SCALES         list sizes, smallest first (default "1 8")
#   REPEATS        timed triples per size (default 7)
#   SEED           generator seed (default 1)
#   CHROMIUM       the browser for the search's timings (default chromium; none: skipped)
set -euo pipefail
export LC_ALL=C

bench_source="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
readonly bench_source
readonly repo_root="${bench_source%/*}"
readonly bench_dir="${BENCH_DIR:-/tmp/loomwright-html-bench}"
read -r -a scales <<<"${SCALES:-1 8}"
readonly scales
readonly repeats="${REPEATS:-7}"
readonly seed="${SEED:-1}"
readonly time_command=/usr/bin/time

# The targets, medians of the triples at every size: html at most 1.5 times its floor and
# at most 10 times dump; the search index (search-index.js and its shards) adds at most
# 40% to the rest of the site; at 1x a query takes under 200 ms and loads at most 1 MB of it.
readonly max_floor_ratio=1.5
readonly max_dump_ratio=10
readonly max_index_percent=40

fail() {
  echo "html_benchmark: $*" >&2
  exit 2
}

[[ -x "$time_command" ]] || fail "$time_command is missing (Debian package 'time')"
command -v python3 >/dev/null || fail "python3 is needed for the list generator"
command -v bc >/dev/null || fail "bc is needed for the ratios (Debian package 'bc')"
(( repeats >= 1 )) || fail "REPEATS must be at least 1"

mkdir -p "$bench_dir"
if [[ -z "${LOOMWRIGHT:-}" || -z "${LOOMWRIGHT_NG:-}" || -z "${HTML_FLOOR:-}" ]]; then
  echo "Building the release binaries in build/bench-release ..." >&2
  (cd "$repo_root" &&
    cmake --preset release -B build/bench-release -DLOOMWRIGHT_TESTS=OFF &&
    cmake --build build/bench-release -j 4) >"$bench_dir/build.log" 2>&1 ||
    fail "release build failed; see $bench_dir/build.log"
fi
converter="$(realpath "${LOOMWRIGHT:-$repo_root/build/bench-release/loomwright}")"
toolchain="$(realpath "${LOOMWRIGHT_NG:-$repo_root/build/bench-release/loomwright-ng}")"
floor="$(realpath "${HTML_FLOOR:-$repo_root/build/bench-release/bench/html_floor}")"
[[ -x "$converter" && -x "$toolchain" && -x "$floor" ]] ||
  fail "no binaries at $converter, $toolchain and $floor"

now_ns() { date +%s%N; }

# The guide of the list at `scale`, made once and kept while the generator is unchanged.
guide_of() {
  local scale="$1" dir="$bench_dir/list-$scale"
  local stamp
  stamp="$(cksum <"$bench_source/generate_list.py") scale=$scale seed=$seed"
  if [[ ! -f "$dir/INTER.NG" || "$(cat "$dir/stamp" 2>/dev/null)" != "$stamp" ]]; then
    rm -rf "$dir" && mkdir -p "$dir"
    python3 "$bench_source/generate_list.py" --scale "$scale" --seed "$seed" "$dir" >/dev/null
    "$converter" -C "$dir" >/dev/null
    "$toolchain" -C "$dir" make
    echo "$stamp" >"$dir/stamp"
  fi
  echo "$dir/INTER.NG"
}

peak_kb() {  # the peak resident set of a command, in KB
  "$time_command" -f "%M" -o "$bench_dir/rss" "$@" >/dev/null
  cat "$bench_dir/rss"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The floor's plan, from a finished site: its directories, each after the one holding it,
# then its files with their sizes.
write_floor_plan() {
  local site="$1" plan="$2"
  (cd "$site" &&
    find . -mindepth 1 -type d -printf 'directory %P\n' | sort &&
    find . -type f -printf 'file %P %s\n' | sort) >"$plan" || fail "no floor plan from $site"
}

seconds() { echo "scale=6; ($2 - $1) / 1000000000" | bc; }

status=0
: >"$bench_dir/links"
: >"$bench_dir/searches"
printf '| scale | guide MB | pages | site MB | index KB | dump s | floor s | html s | html/floor min | html/floor median | html/dump min | html/dump median | dump KB | html KB |\n'
printf '|------:|---------:|------:|--------:|---------:|-------:|--------:|-------:|---------------:|------------------:|--------------:|-----------------:|--------:|--------:|\n'
for scale in "${scales[@]}"; do
  guide="$(guide_of "$scale")"
  site="$bench_dir/site-$scale"
  plan="$bench_dir/floor-plan-$scale"
  rm -rf "$site"
  # One untimed triple warms the page cache, and its site gives the floor its plan.
  "$toolchain" dump "$guide" >/dev/null
  "$toolchain" html "$guide" "$site" && write_floor_plan "$site" "$plan" && rm -rf "$site"
  "$floor" "$plan" "$guide" "$site" && rm -rf "$site"
  for series in dumps floors htmls floor_ratios dump_ratios; do : >"$bench_dir/$series"; done
  for ((triple = 0; triple < repeats; triple++)); do
    start=$(now_ns)
    "$toolchain" dump "$guide" >/dev/null
    after_dump=$(now_ns)
    "$floor" "$plan" "$guide" "$site"
    after_floor=$(now_ns)
    rm -rf "$site"
    before_html=$(now_ns)
    "$toolchain" html "$guide" "$site"
    end=$(now_ns)
    seconds "$start" "$after_dump" >>"$bench_dir/dumps"
    seconds "$after_dump" "$after_floor" >>"$bench_dir/floors"
    seconds "$before_html" "$end" >>"$bench_dir/htmls"
    echo "scale=4; ($end - $before_html) / ($after_floor - $after_dump)" | bc >>"$bench_dir/floor_ratios"
    echo "scale=4; ($end - $before_html) / ($after_dump - $start)" | bc >>"$bench_dir/dump_ratios"
    [[ $triple -eq $((repeats - 1)) ]] || rm -rf "$site"
  done
  pages=$(find "$site" -name '*.html' | wc -l)
  links=$(python3 - "$site" <<'COUNT'
# The list's own references in the site's entry text, and how many of them are links:
# the items of SeeAlso: lines, and #NNNNN table mentions elsewhere.
import html, pathlib, re, sys
items = item_links = mentions = mention_links = 0
mention = re.compile(r"(?<![A-Za-z0-9])#[0-9]{4,6}")
for page in pathlib.Path(sys.argv[1]).rglob("*.html"):
    text = page.read_text(encoding="utf-8")
    for entry in re.findall(r'<pre class="entry">(.*?)</pre>', text, re.S):
        for line in entry.split("\n"):
            shown = html.unescape(re.sub(r"<[^>]*>", "", line))
            # A reference's "+N" link to the other entries it may mean is no reference.
            linked = line.count("<a ") - line.count('<a class="more"')
            if shown.startswith("SeeAlso:"):
                items += len([item for item in shown[8:].split(",") if item.strip()])
                item_links += linked
            else:
                mentions += len(mention.findall(shown))
                mention_links += linked
print(f"{item_links} of {items} SeeAlso: items and {mention_links} of {mentions} table mentions are links")
COUNT
)
  site_bytes=$(du -sb "$site" | cut -f1)
  index_bytes=$(du -sb "$site/search-index.js" "$site/search_index" | awk '{ n += $1 } END { print n }')
  if command -v "${CHROMIUM:-chromium}" >/dev/null; then
    echo "${scale}x:" >>"$bench_dir/searches"
    search_status=0
    python3 "$bench_source/search_benchmark.py" "$site" >>"$bench_dir/searches" || search_status=$?
    # The per-query targets are the real list's, which 1x stands for.
    if [[ "$scale" == 1 && $search_status -ne 0 ]]; then
      echo "target missed: a search at 1x (see the table below)" >&2
      status=1
    fi
  fi
  rm -rf "$site"
  dump_kb=$(peak_kb "$toolchain" dump "$guide")
  html_kb=$(peak_kb "$toolchain" html "$guide" "$site")
  rm -rf "$site"
  floor_median=$(median <"$bench_dir/floor_ratios")
  dump_median=$(median <"$bench_dir/dump_ratios")
  echo "${scale}x: $links" >>"$bench_dir/links"
  printf '| %sx | %.1f | %d | %.1f | %d | %.3f | %.3f | %.3f | %.2f | %.2f | %.2f | %.2f | %d | %d |\n' \
    "$scale" "$(echo "$(stat -c %s "$guide") / 1000000" | bc -l)" "$pages" \
    "$(echo "$site_bytes / 1000000" | bc -l)" "$((index_bytes / 1000))" \
    "$(median <"$bench_dir/dumps")" "$(median <"$bench_dir/floors")" "$(median <"$bench_dir/htmls")" \
    "$(sort -g "$bench_dir/floor_ratios" | head -1)" "$floor_median" \
    "$(sort -g "$bench_dir/dump_ratios" | head -1)" "$dump_median" \
    "$dump_kb" "$html_kb"
  if (( $(echo "$floor_median > $max_floor_ratio" | bc) )); then
    echo "target missed: at ${scale}x html takes $floor_median times its floor (at most $max_floor_ratio)" >&2
    status=1
  fi
  if (( $(echo "$dump_median > $max_dump_ratio" | bc) )); then
    echo "target missed: at ${scale}x html takes $dump_median times dump (at most $max_dump_ratio)" >&2
    status=1
  fi
  if (( 100 * index_bytes > max_index_percent * (site_bytes - index_bytes) )); then
    echo "target missed: at ${scale}x the search index is $index_bytes of the site's $site_bytes bytes" >&2
    status=1
  fi
done
cat "$bench_dir/links"
cat "$bench_dir/searches"
echo "targets: html at most $max_floor_ratio times its floor and $max_dump_ratio times dump (medians of $repeats triples);" \
  "the search index at most $max_index_percent% added to the rest of the site; at 1x a query under 200 ms and at most 1 MB of index"
exit "$status"
