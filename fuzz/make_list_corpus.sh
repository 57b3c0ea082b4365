#!/usr/bin/env bash
# fuzz/make_list_corpus.sh OUT_DIR - seeds for list_index_fuzzer: guides of the list with
# their bytes after the header in the clear (see list_index_fuzzer.cc). One is the sample
# list's guide, converted and built by the programs of the fuzz build; one a small list
# built from sources written here.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: make_list_corpus.sh OUT_DIR}
build=$(realpath -m "${FUZZ_BUILD_DIR:-$root/build/fuzz}")  # used from other directories below
mkdir -p "$out"
rm -f "$out"/seed-*
cmake --build "$build" --target loomwright loomwright-ng >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every byte after the 378-byte header XOR-ed with 1Ah, as the guide stores it.
clear_text() {
  perl -e 'local $/; my $b = <STDIN>; my $h = substr($b, 0, 378);
           my $r = substr($b, 378); $r ^= chr(0x1A) x length($r); print $h, $r' <"$1" >"$2"
}

cp -r "$root/examples/sample-list" "$work/sample"
"$build/loomwright" -C "$work/sample" >/dev/null
"$build/loomwright-ng" -C "$work/sample" make
clear_text "$work/sample/INTER.NG" "$out/seed-sample-list"

mkdir "$work/small"
printf '%s\n' '!name: Interrupt List' '!menu: Interrupts' '  Interrupts  inmaster.ngo' >"$work/small/INTER"
printf '%s\n' '!short: INT 21' '!file:in21.ngo' '!short: INT 2F' '!file:in2f.ngo' >"$work/small/INMASTER"
printf '%s\n' '!short INT 21 - DOS 2+ - "OPEN" - OPEN EXISTING FILE' '	AH = 3Dh' \
  '	AL = modes (see #01402)' '^BSeeAlso:^B AH=3Ch,AH=E2h/SF=0Ah,INT 2F/AX=1116h,AH=3Dh"Net",#01402' \
  'Bit(s)	Description	(Table 01402)' '!short INT 21 - DOS 2+ - "OPEN" - OPEN EXISTING FILE (Part 2)' \
  '(see #01680 at AH=3Ch)' '!short INT 21 - Net - CREATE' '	AH = 3Ch' '	BX = 0001h' '(Table 01680)' \
  '!short INT 21 - Net - MESSAGE' '	AH = E2h subfn 0Ah' '	SF = 0001h' >"$work/small/IN21"
printf '%s\n' '!short INT 2F - REDIRECTOR' '	AX = 1116h' '^BSeeAlso:^B INT 21/AH=3Dh,AX=F2XXh/SF=XXh' >"$work/small/IN2F"
(cd "$work/small" && "$build/loomwright-ng" compile INMASTER IN21 IN2F && "$build/loomwright-ng" link INTER)
clear_text "$work/small/INTER.NG" "$out/seed-small-list"
