#!/usr/bin/env bash
# Installs what building needs when it is missing, then builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/need_packages.sh

need_packages "${BUILD_PACKAGES[@]}" groff-base tmux  # groff checks the manual page; the viewer runs in tmux
need_cmake_3_25
cmake --workflow --preset dev
