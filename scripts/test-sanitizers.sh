#!/usr/bin/env bash
# The whole tree again, built by clang with warnings as errors (so code that
# the other compiler refuses is caught here too) and with AddressSanitizer and
# UndefinedBehaviorSanitizer, into build-asan/; the whole test suite then runs
# on it. The first report stops the test that made it, and that test fails.
# The benchmarks are built, not run.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${TELVARO_ASAN_BUILD:-build-asan}
jobs=${TELVARO_JOBS:-$(nproc)}

# -O1 with line tables only: the reports still name file and line, and the
# build takes about a quarter less time than with -O2 -g.
# A tree configured for another compiler is configured anew.
if [[ -f $build/CMakeCache.txt ]] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  -DTELVARO_SANITIZE=ON -DTELVARO_BUILD_BENCH=ON
cmake --build "$build" -j"$jobs"

# Leaks are checked everywhere. Qt and fontconfig keep a few caches until the
# process exits; those (and only those) are listed in lsan.supp.
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
ctest --test-dir "$build" --output-on-failure -j"$jobs"
