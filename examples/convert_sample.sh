#!/usr/bin/env bash
# Installs what building needs when it is missing, builds both programs, converts the
# bundled sample list in ./scratch, builds its guide INTER.NG there and shows the guide's
# header and menus, how to read it, and how to put the programs on the PATH.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/need_packages.sh

need_packages "${BUILD_PACKAGES[@]}"
need_cmake_3_25

cmake --preset release >/dev/null
cmake --build --preset release --target loomwright loomwright-ng >/dev/null
readonly bin=build/release

rm -rf scratch
cp -r examples/sample-list scratch

echo "== loomwright -C scratch: one screen line per section file and credits page"
"$bin/loomwright" -C scratch
echo "== loomwright-ng -C scratch make: INTERRUP.BAT's lines, each source compiled, then INTER.NG linked"
"$bin/loomwright-ng" -C scratch make
ls -C scratch

echo "== loomwright-ng dump scratch/INTER.NG: the header and the menus"
# The header's lines come before the first record (@offset); a menu record's prompts follow it.
"$bin/loomwright-ng" dump scratch/INTER.NG |
  awk '/^@/ { in_menu = ($2 == "menu") } !/^[@ ]/ || in_menu'

echo "== read it:"
echo "   $bin/loomwright-ng view scratch/INTER.NG        # full screen, in this terminal"
echo "   $bin/loomwright-ng search scratch/INTER.NG OPEN # the entries that mention OPEN"
echo "   $bin/loomwright-ng html scratch/INTER.NG scratch/site && xdg-open scratch/site/index.html"
echo "== run them by name, as the README does: put them on this shell's PATH (or install them, README)"
echo "   export PATH=\"$PWD/$bin:\$PATH\""
