#!/usr/bin/env bash
# Builds the Debian package as a distribution would, from a fresh copy of the tree with
# dpkg-buildpackage, the tests run by dh_auto_test, and the source package; builds the
# .deb again from another copy without the tests (the two must be identical); checks both
# with lintian, installs the .deb with dpkg, runs debian/tests on what it installed, and
# removes it again.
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
version=$(cd "$work/tested/loomwright" && dpkg-parsechangelog --show-field Version)
upstream=${version%-*}
# The upstream tarball the source package is made from: the tree without debian/, which
# the source package adds (with debian/ in both, lintian finds no Debian changes).
tar -C "$work/tested" --exclude=loomwright/debian --transform="s,^loomwright,loomwright-$upstream," \
  -cJf "$work/tested/loomwright_$upstream.orig.tar.xz" loomwright
build_package "$work/tested" ""
# ctest's summary, or the tests did not run.
grep -aE '^100% tests passed, 0 tests failed out of [1-9]' "$work/tested/build.log" ||
  { echo "dh_auto_test ran no tests" >&2; exit 1; }

# The source package, from that tarball and debian/.
(cd "$work/tested/loomwright" && dpkg-buildpackage -us -uc -S) >"$work/tested/source.log" 2>&1 ||
  { cat "$work/tested/source.log" >&2; exit 1; }

arch=$(dpkg --print-architecture)
changes=$work/tested/loomwright_${version}_$arch.changes
package=$work/tested/loomwright_${version}_$arch.deb

# The same sources and SOURCE_DATE_EPOCH (debian/changelog's date) in another directory,
# without the tests, which must change nothing in the packages: the same bytes, or the
# build depends on more than its sources.
stage "$work/untested"
build_package "$work/untested" nocheck
differing=()
for deb in "$work"/tested/*.deb; do
  name=$(basename "$deb")
  if cmp -s "$deb" "$work/untested/$name"; then
    echo "two builds gave the same $name"
  else
    differing+=("$name")
    echo "two builds of the same sources gave different $name; the files that differ:" >&2
    diff <(dpkg-deb --info "$deb" md5sums) <(dpkg-deb --info "$work/untested/$name" md5sums) >&2 || true
  fi
done
# GCC 12's link-time optimisation once gave one compile unit's debugging symbol another
# name (1 build in 26 here), and so other build ids. A third build tells such a rare slip,
# which it does not repeat, from a build that depends on more than its sources, which
# differs again.
if ((${#differing[@]})); then
  stage "$work/third"
  build_package "$work/third" nocheck
  for name in "${differing[@]}"; do
    if ! cmp -s "$work/third/$name" "$work/tested/$name" && ! cmp -s "$work/third/$name" "$work/untested/$name"; then
      echo "three builds of the same sources gave three different $name" >&2
      exit 1
    fi
    echo "NOTE: a third build matched one of the two $name: the toolchain slipped once" >&2
  done
fi

dpkg-deb --field "$package" Package Version Section Maintainer Depends
grep -q 'libstdc++6' <<<"$(dpkg-deb --field "$package" Depends)" || { echo "no C++ runtime dependency" >&2; exit 1; }

# Errors and warnings fail the check; info, pedantic and experimental tags are shown.
lintian --pedantic --info --display-experimental --fail-on error,warning "$changes" \
  "$work/tested/loomwright_${version}_source.changes"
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
rm -rf "$work/tested/loomwright" "$work/untested" "$work/third"
echo "the package: $package"
