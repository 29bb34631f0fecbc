#!/usr/bin/env bash
# Fresh Debian 12 machine to a full test run: install what is missing,
# configure, build, and run every test through CTest; then the same suite
# built with AddressSanitizer and UBSan, and a short run of every fuzz target
# from its committed seeds. Between them, the .deb is built and checked
# (scripts/test-package.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-format.sh
scripts/check-layers.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
scripts/test-package.sh build

scripts/test-sanitizers.sh
scripts/fuzz.sh all "${TELVARO_FUZZ_SECONDS:-10}"
