#!/usr/bin/env bash
# Fresh Debian 12 machine to a running wizard: install what is missing to
# build and run (not the test tools), build the three programs and what they
# read beside them (the database, the settings, the window icon; not the
# tests or benchmarks), and start TELVARO on the bundled university database.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target telvaro_programs
exec build/bin/telvaro "$@"
