#!/usr/bin/env bash
# Installs what building needs when it is missing, then builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/need_packages.sh

# groff checks the manual pages; python3 generates the list the list index's rates are
# measured on; the viewer's terminal test runs it in tmux; tidy and chromium check the web
# edition's pages.
need_packages "${BUILD_PACKAGES[@]}" groff-base python3 tmux "${PAGE_CHECK_PACKAGES[@]}"
need_cmake_3_25
cmake --workflow --preset dev
