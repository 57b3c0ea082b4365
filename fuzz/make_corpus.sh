#!/usr/bin/env bash
# fuzz/make_corpus.sh OUT_DIR - builds the seed corpus from the project's own inputs.
#
# Each input directory (tests/cases/*/input, examples/sample-list) becomes one
# seed in the fuzzer's input scheme: INTERRUP.1ST first, then every other file
# after a separator line "%%NAME". A few hand-made seeds reach the rules that
# the stored cases leave out (a later data file, the credits marker, a long line).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: make_corpus.sh OUT_DIR}
mkdir -p "$out"
rm -f "$out"/seed-*

# Appends one directory's regular files to the seed file $2.
seed_from_dir() {
  local dir=$1 seed=$2 first=1 file name
  : >"$seed"
  if [ -f "$dir/INTERRUP.1ST" ]; then
    cat "$dir/INTERRUP.1ST" >>"$seed"
    first=0
  fi
  for file in "$dir"/*; do
    [ -f "$file" ] || continue
    name=$(basename "$file")
    [ "$name" = INTERRUP.1ST ] && continue
    if [ "$first" = 1 ]; then printf '%%%%%s\n' "$name" >>"$seed"; else printf '\n%%%%%s\n' "$name" >>"$seed"; fi
    first=0
    cat "$file" >>"$seed"
  done
}

count=0
for dir in "$root"/tests/cases/*/input "$root"/examples/sample-list; do
  [ -d "$dir" ] || continue
  case_name=$(basename "$(dirname "$dir")")
  [ "$(basename "$dir")" = sample-list ] && case_name=sample-list
  seed_from_dir "$dir" "$out/seed-$case_name"
  count=$((count + 1))
done

# Hand-made seeds: bytes written out here, so they need no stored fixture.
printf 'Interrupt List Release 1  Last change 1jan00\r\nintro\r\n--------!---COPYRIGHT-------\r\ncredit one\r\ncredit two\r\n' >"$out/seed-credits"
printf '\n%%%%\n--------C-00----\r\nINT 00 - DIVIDE\r\nDesc: text\r\nSeeAlso: INT 01\r\n--------D-01----\r\nINT 01 - STEP\r\nNotes: more\r\n--------!-------\r\n' >>"$out/seed-credits"
printf '\n%%%%\npreamble\r\n--------D-01----\r\nINT 01 - AGAIN\r\nReturn: x\r\n--------D-2f----\r\nINT 2F\r\n--------!-------\r\n' >>"$out/seed-credits"
count=$((count + 1))

{
  printf 'Heading Release 2 Last\r\n\n%%%%\n--------C-00----\r\nINT 00 - LONG\r\n'
  head -c 12300 /dev/zero | tr '\0' 'x'
  printf '\r\nWarning: tail\r\n--------!-------\r\n'
} >"$out/seed-long-line"
count=$((count + 1))

# Credits that fill two pages.
{
  printf 'Heading Release 5 Last\r\n--------!---COPYRIGHT----\r\n'
  head -c 7000 /dev/zero | tr '\0' 'c'
  printf '\r\n'
  head -c 7000 /dev/zero | tr '\0' 'd'
  printf '\r\n\n%%%%\n--------C-00----\r\nINT 00\r\n--------!-------\r\n'
} >"$out/seed-credits-pages"
count=$((count + 1))

# 201 entries of one number: one past the continuation threshold.
{
  printf 'Heading Release 3 Last\r\n\n%%%%\n--------C-00----\r\nINT 00\r\n'
  for i in $(seq 201); do printf -- '--------D-21----\r\nINT 21 - %d\r\n' "$i"; done
  printf -- '--------!-------\r\n'
} >"$out/seed-continuation"
count=$((count + 1))

# Names in lower case, a number that comes back, and a gap in the letters.
printf 'Heading Release 4 Last\r\n\n%%%%interrup.a\n--------C-00----\r\nINT 00\r\n--------D-2f----\r\nINT 2f\r\n--------D-2F----\r\nINT 2F\r\n--------D-00----\r\nINT 00 back\r\n--------!-------\r\n\n%%%%INTERRUP.C\n--------D-21----\r\nINT 21\r\n--------!-------\r\n' >"$out/seed-names"
count=$((count + 1))

# Outputs that are second names of a list file and of a file outside the run directory.
printf 'Heading Release 6 Last\r\n\n%%%%\n--------C-00----\r\nINT 00\r\n--------!-------\r\n\n%%%%=CREDIT\n\n%%%%@INTER\n\n%%%%@IN00\n' >"$out/seed-links"
count=$((count + 1))

echo "make_corpus.sh: $count seeds in $out"
