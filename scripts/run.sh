#!/usr/bin/env bash
# Fresh Debian 12 machine to a running wizard: install what is missing,
# build, and start TELVARO on the bundled university database.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
exec build/bin/telvaro "$@"
