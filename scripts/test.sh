#!/usr/bin/env bash
# Fresh Debian 12 machine to a full test run: install what is missing,
# configure, build, and run every test through CTest; then the program on a
# real desktop (X display, window manager, real input, the screen reader's
# view), the source package built twice, checked, installed and purged
# (scripts/test-package.sh), the whole tree built again by clang with warnings
# as errors, AddressSanitizer and UBSan and the same suite run on it, and a
# short run (5 s) of every fuzz target from its committed seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
scripts/check-format.sh
scripts/check-layers.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELVARO_BUILD_TESTS=ON -DTELVARO_BUILD_BENCH=ON
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
scripts/test-desktop.sh build
scripts/test-package.sh

scripts/test-sanitizers.sh
scripts/fuzz.sh all "${TELVARO_FUZZ_SECONDS:-5}"
