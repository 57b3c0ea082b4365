#!/usr/bin/env bash
# Builds the .deb, installs it with dpkg, checks what it installed and removes it again.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/need_packages.sh

need_packages "${BUILD_PACKAGES[@]}" dpkg-dev file man-db
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
cpack --preset release >/dev/null

version=$(build/release/loomwright --version | sed -n 's/^loomwright //p')
package=build/release/loomwright_${version}_$(dpkg --print-architecture).deb
dpkg-deb --field "$package" Package Version Section Maintainer Depends
dpkg-deb --field "$package" Depends | grep -q 'libstdc++6' || { echo "no C++ runtime dependency" >&2; exit 1; }

# Minimal images may tell dpkg to leave manual pages out; this one is part of the check.
include_manual=()
if grep -qs 'path-exclude.*/usr/share/man' /etc/dpkg/dpkg.cfg.d/*; then
  include_manual=(--path-include='/usr/share/man/man1/loomwright*')
fi
dpkg -i "${include_manual[@]}" "$package"
trap 'dpkg -r loomwright >/dev/null' EXIT

[ "$(command -v loomwright)" = /usr/bin/loomwright ]
sample=$(mktemp -d)
cp -r /usr/share/doc/loomwright/sample-list/. "$sample"
(cd / && loomwright -C "$sample" >/dev/null)
for expected in tests/cases/sample-list/expected/*; do
  cmp "$expected" "$sample/$(basename "$expected")"
done
rm -rf "$sample"
echo "installed loomwright converted the sample list byte for byte"

page=$(man -w loomwright)
echo "manual page: $page"
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "$warnings" >&2; exit 1; }

trap - EXIT
dpkg -r loomwright
hash -r
if command -v loomwright >/dev/null; then echo "loomwright is still installed" >&2; exit 1; fi
