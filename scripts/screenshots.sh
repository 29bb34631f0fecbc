#!/usr/bin/env bash
# Walks TELVARO from the welcome screen to the results on a virtual display
# (Xvfb) and saves a picture of every screen in docs/screenshots/, numbered
# 1 to 8 in the order the walk meets them (9-report.png, a page of
# telvaro-eval's report, is taken in a browser by hand).
#   scripts/screenshots.sh [build-directory]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

# The build with its test libraries (the walk is a test program) and Xvfb;
# not the rest of the test command's tools.
scripts/install-deps.sh screenshots
# The walk is a test program: on in any case, also in a build/ that
# scripts/run.sh configured without tests.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELVARO_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target telvaro_screenshot_walk

# The bundled database, not a copy the user may keep in ~/.local/share.
data_home=$(mktemp -d)
trap 'rm -rf "$data_home"' EXIT

mkdir -p docs/screenshots
XDG_DATA_HOME="$data_home" QT_QPA_PLATFORM=xcb \
  xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" \
  "$build/bin/telvaro_screenshot_walk" docs/screenshots
echo "screenshots: $(ls docs/screenshots/*.png | wc -l) pictures in docs/screenshots/"
