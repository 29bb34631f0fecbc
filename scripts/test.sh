#!/usr/bin/env bash
# Fresh Debian 12 machine to a full test run: install what is missing,
# configure, build, and run every test through CTest; then the program on a
# real desktop (X display, window manager, real input, the screen reader's
# view), workbooks made and exported by LibreOffice in two locales, the
# source package built, checked, installed and purged, and built again in a
# clean chroot with only its declared build dependencies
# (scripts/test-package.sh), the whole tree built again by clang with warnings
# as errors, AddressSanitizer and UBSan and the same suite run on it, and a
# short run (5 s) of every fuzz target from its committed seeds. Each stage's
# time is printed as it ends, and all of them at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

times=()
stage() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  times+=("$(printf '%5d s  %s' $((SECONDS - start)) "$name")")
  echo "test: $name took $((SECONDS - start)) s"
}

stage "install what is missing" scripts/install-deps.sh test
stage "format, layers and failure paths" sh -ec '
  scripts/check-format.sh
  scripts/check-layers.sh
  scripts/check-failures.sh'
stage "configure and build" sh -ec '
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELVARO_BUILD_TESTS=ON -DTELVARO_BUILD_BENCH=ON
  cmake --build build -j"$(nproc)"'
stage "the test suite" ctest --test-dir build --output-on-failure -j"$(nproc)"
stage "the desktop" scripts/test-desktop.sh build
stage "workbooks in LibreOffice" scripts/test-workbooks.sh build
stage "the package, and again in a clean chroot" scripts/test-package.sh
stage "clang with the sanitizers" scripts/test-sanitizers.sh
stage "fuzzing" scripts/fuzz.sh all "${TELVARO_FUZZ_SECONDS:-5}"

echo "test: every stage passed on $(nproc) CPUs:"
printf 'test: %s\n' "${times[@]}"
