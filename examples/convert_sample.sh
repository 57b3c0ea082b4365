#!/usr/bin/env bash
# Installs what building needs when it is missing, builds loomwright, converts the bundled
# sample list in ./scratch and shows what it wrote.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/need_packages.sh

need_packages "${BUILD_PACKAGES[@]}"
need_cmake_3_25

cmake --preset release >/dev/null
cmake --build --preset release --target loomwright >/dev/null

rm -rf scratch
cp -r examples/sample-list scratch
echo "== screen"
status=0
build/release/loomwright -C scratch || status=$?
echo "== exit status $status; files in scratch/"
ls -l scratch
echo "== scratch/INTERRUP.BAT"
cat scratch/INTERRUP.BAT
echo "== scratch/IN00"
cat scratch/IN00
