#!/usr/bin/env bash
# Fresh Debian 12 machine to a running wizard: install what is missing,
# build only what the wizard needs (the program and its database, not the
# tests or benchmarks), and start TELVARO on the bundled university database.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target telvaro telvaro_database
exec build/bin/telvaro "$@"
