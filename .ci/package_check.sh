#!/usr/bin/env bash
# Builds the .deb twice from the same sources (the two must be identical), checks it with
# lintian, installs it with dpkg, runs and checks what it installed, and removes it again.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/need_packages.sh

need_packages "${BUILD_PACKAGES[@]}" dpkg-dev file man-db lintian
# Every file in the package gets this time; the last commit's, unless the caller chose one.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 0)}

# The release preset's build without the tests, which the package does not hold.
build_package() {
  local build_dir=$1
  cmake --preset release -B "$build_dir" -DLOOMWRIGHT_TESTS=OFF >/dev/null
  cmake --build "$build_dir" -j 4 >/dev/null
  (cd "$build_dir" && cpack -G DEB >/dev/null)
}
build_package build/package
version=$(build/package/loomwright --version | sed -n 's/^loomwright //p')
deb_name=loomwright_${version}-1_$(dpkg --print-architecture).deb
package=build/package/$deb_name

# A second build in a fresh directory: the same bytes, or the build depends on more than
# its sources and SOURCE_DATE_EPOCH.
again=build/package-again
rm -rf "$again"
build_package "$again"
if ! cmp "$package" "$again/$deb_name"; then
  echo "two builds with SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH gave different packages" >&2
  exit 1
fi
rm -rf "$again"
echo "two builds gave the same $deb_name"

dpkg-deb --field "$package" Package Version Section Maintainer Depends
dpkg-deb --field "$package" Depends | grep -q 'libstdc++6' || { echo "no C++ runtime dependency" >&2; exit 1; }

# Errors and warnings fail the check; info and pedantic tags are shown.
findings=$(lintian --pedantic --info --display-experimental "$package" 2>&1 | grep -v 'running with root privileges' || true)
[ -z "$findings" ] || echo "$findings"
if echo "$findings" | grep -q '^[EW]: '; then
  echo "lintian found errors or warnings" >&2
  exit 1
fi
echo "lintian --pedantic: no error, no warning"

# Minimal images may tell dpkg to leave manual pages and documents out; they are part of the check.
include_paths=()
if grep -qs 'path-exclude.*/usr/share/\(man\|doc\)' /etc/dpkg/dpkg.cfg.d/*; then
  include_paths=(--path-include='/usr/share/man/man1/loomwright*' --path-include='/usr/share/doc/loomwright/*')
fi
dpkg -i "${include_paths[@]}" "$package"
trap 'dpkg -r loomwright >/dev/null' EXIT

for program in loomwright loomwright-ng; do
  [ "$(command -v "$program")" = "/usr/bin/$program" ]
done

# The installed programs on the installed sample: the converter byte for byte as the golden
# case, then the guide, which decompiles and builds again byte for byte.
sample=$(mktemp -d)
cp -r /usr/share/doc/loomwright/examples/sample-list/. "$sample"
(cd / && loomwright -C "$sample" >/dev/null)
for expected in tests/cases/sample-list/expected/*; do
  cmp "$expected" "$sample/$(basename "$expected")"
done
(cd / && loomwright-ng -C "$sample" make)
loomwright-ng dump "$sample/INTER.NG" >"$sample/dump"
grep -q '^header magic "NG"' "$sample/dump"
loomwright-ng decompile "$sample/INTER.NG" "$sample/sources"
loomwright-ng -C "$sample/sources" make MAKE.BAT
cmp "$sample/INTER.NG" "$sample/sources/INTER.NG"
rm -rf "$sample"
echo "installed loomwright converted the sample list byte for byte; loomwright-ng built, dumped and rebuilt its guide"

for page in loomwright loomwright-ng; do
  path=$(man -w "$page")
  echo "manual page: $path"
  warnings=$(MANWIDTH=80 man --warnings -l "$path" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$warnings" >&2; exit 1; }
done

for program in loomwright loomwright-ng; do
  bash --norc -c "source /usr/share/bash-completion/completions/$program && complete -p $program" >/dev/null
done
echo "bash completion: both programs"

trap - EXIT
dpkg -r loomwright
hash -r
for program in loomwright loomwright-ng; do
  if command -v "$program" >/dev/null; then echo "$program is still installed" >&2; exit 1; fi
done
