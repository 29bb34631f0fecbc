#!/usr/bin/env bash
# telvaro-eval against real spreadsheet software: LibreOffice (headless, in
# an English and a German locale, each run with its own profile in a
# temporary folder) makes the example class into .xlsx and .ods and exports
# them as comma, semicolon and tab CSV; every one must be answered cell for
# cell as the comma CSV is; telvaro-eval's own workbook (--output xlsx) must
# read back typed with python3-openpyxl and LibreOffice in both. Needs libreoffice-calc-nogui and python3-openpyxl
# (scripts/install-deps.sh test), so it is no part of the package build.
# About ten seconds on two cores.
#   scripts/test-workbooks.sh [build-directory]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
exec /usr/bin/python3 tests/tools/eval/workbooks_in_libreoffice.py "$build/bin/telvaro-eval" "$PWD" \
  "$build/share/telvaro/Uni.dat"
