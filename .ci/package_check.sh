#!/usr/bin/env bash
# Builds the Debian source package's .deb as a distribution would, from a fresh copy of
# the tree with dpkg-buildpackage, the tests run by dh_auto_test; builds it again from
# another copy without the tests (the two must be identical); checks it with lintian,
# installs it with dpkg, runs debian/tests on what it installed, and removes it again.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/need_packages.sh

need_packages "${BUILD_PACKAGES[@]}" debhelper dpkg-dev git groff-base lintian man-db

# debian/copyright repeats LICENSE: its holder, and its terms word for word.
holder=$(sed -n 's/^Copyright (c) //p' LICENSE)
grep -qxF "Copyright: $holder" debian/copyright || { echo "debian/copyright lacks 'Copyright: $holder'" >&2; exit 1; }
if ! diff <(sed -n '/^Permission is hereby granted/,$p' LICENSE | sed 's/^$/./; s/^/ /') \
          <(sed -n '/^License: Expat$/,/^$/p' debian/copyright | sed '1d; /^$/d'); then
  echo "debian/copyright's licence text is not LICENSE's" >&2
  exit 1
fi

readonly work=build/debian-package
jobs=$(nproc)
((jobs <= 8)) || jobs=8

# A copy of the tree as a fresh clone has it (what git tracks or would add, so no build/),
# in DIR/loomwright; dpkg-buildpackage writes the packages beside it, in DIR.
stage() {
  local dir=$1
  mkdir -p "$dir/loomwright"
  git ls-files -z --cached --others --exclude-standard |
    tar --null --files-from=- --ignore-failed-read -cf - | tar -xf - -C "$dir/loomwright"
}

# dpkg-buildpackage -us -uc -b in DIR's copy, with DEB_BUILD_OPTIONS; its log in DIR.
build_package() {
  local dir=$1 options=$2
  if ! (cd "$dir/loomwright" && DEB_BUILD_OPTIONS="parallel=$jobs $options" dpkg-buildpackage -us -uc -b) \
    >"$dir/build.log" 2>&1; then
    tail -n 60 "$dir/build.log" >&2
    echo "dpkg-buildpackage failed; its whole log is $dir/build.log" >&2
    exit 1
  fi
}

rm -rf "$work"
stage "$work/tested"
build_package "$work/tested" ""
# ctest's summary, or the tests did not run.
grep -E '^100% tests passed, 0 tests failed out of [1-9]' "$work/tested/build.log" ||
  { echo "dh_auto_test ran no tests" >&2; exit 1; }

version=$(cd "$work/tested/loomwright" && dpkg-parsechangelog --show-field Version)
arch=$(dpkg --print-architecture)
changes=$work/tested/loomwright_${version}_$arch.changes
package=$work/tested/loomwright_${version}_$arch.deb

# The same sources and SOURCE_DATE_EPOCH (debian/changelog's date) in another directory,
# without the tests, which must change nothing in the packages: the same bytes, or the
# build depends on more than its sources.
stage "$work/untested"
build_package "$work/untested" nocheck
for deb in "$work"/tested/*.deb; do
  if ! cmp "$deb" "$work/untested/$(basename "$deb")"; then
    echo "two builds of the same sources gave different $(basename "$deb")" >&2
    exit 1
  fi
  echo "two builds gave the same $(basename "$deb")"
done

dpkg-deb --field "$package" Package Version Section Maintainer Depends
grep -q 'libstdc++6' <<<"$(dpkg-deb --field "$package" Depends)" || { echo "no C++ runtime dependency" >&2; exit 1; }

# Errors and warnings fail the check; info, pedantic and experimental tags are shown.
lintian --pedantic --info --display-experimental --fail-on error,warning "$changes"
echo "lintian --pedantic: no error, no warning"

# Minimal images may tell dpkg to leave manual pages and documents out; they are part of the check.
include_paths=()
if grep -qs 'path-exclude.*/usr/share/\(man\|doc\)' /etc/dpkg/dpkg.cfg.d/*; then
  include_paths=(--path-include='/usr/share/man/man1/loomwright*' --path-include='/usr/share/doc/loomwright/*')
fi
dpkg -i "${include_paths[@]}" "$package"
trap 'dpkg -r loomwright >/dev/null' EXIT

# The compiler's and the C library's version strings are of no use in a program.
for program in /usr/bin/loomwright /usr/bin/loomwright-ng; do
  if readelf --section-headers --wide "$program" | grep -qF ' .comment '; then
    echo "$program keeps its .comment section" >&2
    exit 1
  fi
done

debian/tests/installed-programs

trap - EXIT
dpkg -r loomwright
hash -r
for program in loomwright loomwright-ng; do
  if command -v "$program" >/dev/null; then echo "$program is still installed" >&2; exit 1; fi
done

# The packages stay; the copies of the tree, with their builds, go.
rm -rf "$work/tested/loomwright" "$work/untested"
echo "the package: $package"
