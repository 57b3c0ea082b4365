#!/usr/bin/env bash
# fuzz/make_guide_corpus.sh OUT_DIR - seeds for guide_build_fuzzer: a link file, then
# "%%NAME" and each data source file (see guide_build_fuzzer.cc).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: make_guide_corpus.sh OUT_DIR}
mkdir -p "$out"
rm -f "$out"/seed-*

printf '%s\n' '!name: Demo' '!credits:' '  two	tabs	' '' '!menu: Main' '  First   top.ngo' \
  '  Second  alone.ngo' '!menu  More' '  Lists   SUB.NGO' \
  '%%top.ngs' '' '!short: Alpha' 'alpha	line' '!seealso: Beta "sub.ngo:Gamma" alone.ngo:x None' \
  '!short: Beta' '' 'beta     line' '' '!short: separator' '!short:To sub' '!file: sub.ngo' \
  '!short:To gamma' '!file:sub.ngo:gam' '!short:To deep' '!file: deep.ngo' \
  '%%sub.ngs' '!short: ^a1fGamma' ' gamma text' '!short:Delta' 'delta text' \
  '%%deep.ngs' 'deep text' '!seealso: anything' \
  '%%alone.ngs' '' '  alone text   ' '' >"$out/seed-demo"

printf '!name: x\r\n!menu m\r\n  Item  in00.ngo\r\n%%%%IN00\r\n!short a\r\n!file:in00.ngo:a\r\n!short b\r\nb\x1atext\nmore\r\n' \
  >"$out/seed-crlf"

# The original sources of a real guide, when the shared samples are there.
eg="$root/../shared/ng-samples/eg"
if [ -f "$eg/eg.mnu" ]; then
  { cat "$eg/eg.mnu"; printf '%%%%welcome.ngs\n'; cat "$eg/welcome.ngs"; } >"$out/seed-eg"
fi
