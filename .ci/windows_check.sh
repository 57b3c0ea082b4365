#!/usr/bin/env bash
# Cross-builds the Windows .exe with mingw-w64, runs the tests under wine, checks that
# the .exe needs no DLL beyond the system's, and converts the sample list and a
# generated list with it: every file must be byte for byte what the Linux build writes.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/need_packages.sh

need_packages "${BUILD_PACKAGES[@]}" g++-mingw-w64-x86-64 wine wine64 googletest python3
cmake --workflow --preset windows

# Wine gives a full disk only where Linux has one: a 64 KiB volume, where this machine lets
# root mount one.
full=$(mktemp -d)
if mount -t tmpfs -o size=64k loomwright-full "$full" 2>/dev/null; then
  status=0
  LOOMWRIGHT_FULL_VOLUME="Z:$full" ctest --preset windows -R DiskFull --output-on-failure || status=$?
  umount "$full"
  [ "$status" -eq 0 ]
else
  echo "no small volume can be mounted here: the Windows disk-full test stays skipped"
fi
rmdir "$full"

# Only DLLs that every Windows has: the program must run from a bare copy of the .exe.
readonly SYSTEM_DLLS='^(KERNEL32|msvcrt|SHELL32|USER32|ADVAPI32|api-ms-win-.*)\.dll$'
for program in build/windows/loomwright.exe build/windows/loomwright-ng.exe; do
  imports=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\tDLL Name: //p')
  echo "$program imports:" $imports
  if echo "$imports" | grep -Evq "$SYSTEM_DLLS"; then
    echo "$program needs a DLL that is not the system's" >&2
    exit 1
  fi
done

# The Linux program to compare with.
cmake --preset release >/dev/null
cmake --build --preset release --target loomwright >/dev/null

export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
root=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/generate_list.py "$work/generated" --scale 1
for list in examples/sample-list "$work/generated"; do
  name=$(basename "$list")
  cp -r "$list" "$work/$name-linux"
  cp -r "$list" "$work/$name-windows"
  (cd "$work/$name-linux" && "$root/build/release/loomwright" >../"$name-linux.screen")
  (cd "$work/$name-windows" && wine "$root/build/windows/loomwright.exe" >../"$name-windows.screen")
  cmp "$work/$name-linux.screen" "$work/$name-windows.screen"
  diff -r "$work/$name-linux" "$work/$name-windows"
  echo "$name: $(ls "$work/$name-windows" | wc -l) files, the same bytes from Linux and Windows"
done
