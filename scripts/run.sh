#!/usr/bin/env bash
# Fresh Debian 12 machine to a running wizard: install what is missing to
# build and run (not the test tools), build the three programs and what they
# read beside them (the database, the settings, the window icon; not the
# tests or benchmarks), and start TELVARO on the bundled university database.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
# No tests and no benchmarks: their libraries are test tools, not installed
# by "run" (scripts/test.sh turns both on again in the same build/).
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELVARO_BUILD_TESTS=OFF \
  -DTELVARO_BUILD_BENCH=OFF
cmake --build build -j"$(nproc)" --target telvaro_programs
exec build/bin/telvaro "$@"
