# tools/need_packages.sh - sourced by the set-up scripts: need_packages PACKAGE... installs
# the Debian packages that are missing, through sudo when not root, saying which first.
need_packages() {
  local missing=() package
  if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
    echo "Not a Debian or Ubuntu system: make sure these are installed: $*" >&2
    return 0
  fi
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  [ "${#missing[@]}" -eq 0 ] && return 0

  local as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "Missing packages: ${missing[*]}; run this as root or install sudo." >&2
      return 1
    fi
    as_root=(sudo)
  fi
  echo "Installing with apt-get: ${missing[*]}"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The presets need CMake 3.25 (Debian 12, Ubuntu 24.04 and later).
need_cmake_3_25() {
  local version
  version=$(cmake --version | sed -n 's/^cmake version \([0-9]*\.[0-9]*\).*/\1/p')
  if ! printf '3.25\n%s\n' "$version" | sort -C -V; then
    echo "CMake $version is too old: the build needs 3.25 or later (Debian 12, Ubuntu 24.04)." >&2
    return 1
  fi
}

# What building and testing needs.
readonly BUILD_PACKAGES=(cmake g++ make libgtest-dev)
# What the web edition's tests check pages with: tidy, and a headless browser.
readonly PAGE_CHECK_PACKAGES=(tidy chromium)
