#!/usr/bin/env bash
# fuzz/make_html_corpus.sh OUT_DIR - seeds for html_fuzzer: the sample list's guide, whose
# pages the list index names and links, and the tests' own small guide, both built by the
# programs of the fuzz build; and the shared sample guides, when they are there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: make_html_corpus.sh OUT_DIR}
build=$(realpath -m "${FUZZ_BUILD_DIR:-$root/build/fuzz}")
mkdir -p "$out"
rm -f "$out"/seed-*
cmake --build "$build" --target loomwright loomwright-ng >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp -r "$root/examples/sample-list" "$work/sample"
"$build/loomwright" -C "$work/sample" >/dev/null
"$build/loomwright-ng" -C "$work/sample" make
cp "$work/sample/INTER.NG" "$out/seed-sample-list"

cp -r "$root/tests/html/own-guide/source" "$work/own"
"$build/loomwright-ng" -C "$work/own" make MAKE.BAT 2>/dev/null
cp "$work/own/notes.ng" "$out/seed-own-guide"

for guide in "$root"/../shared/ng-samples/guides/*.ng "$root"/../shared/ng-samples/eg/*.ng; do
  [ -f "$guide" ] && cp "$guide" "$out/seed-$(basename "$guide")"
done
exit 0
