#!/usr/bin/env bash
# Installs what building needs when it is missing, then builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/need_packages.sh

# groff checks the manual page; python3 generates the list the list index's rates are measured on;
# the viewer's terminal test runs it in tmux.
need_packages "${BUILD_PACKAGES[@]}" groff-base python3 tmux
need_cmake_3_25
cmake --workflow --preset dev
