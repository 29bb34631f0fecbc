#!/usr/bin/env bash
# Writes debian/changelog from the release notes in NEWS.md. Run it after
# editing NEWS.md and commit both; the test suite fails while they disagree.
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(sed -n 's/^project(telvaro VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
[[ -n $version ]] || { echo "write-changelog: no version in CMakeLists.txt" >&2; exit 1; }
cmake -DNEWS=NEWS.md -DCONTROL=debian/control -DVERSION="$version" -DOUTPUT=debian/changelog \
  -P cmake/DebianChangelog.cmake
echo "write-changelog: debian/changelog written for $version"
