#!/usr/bin/env bash
# Runs one libFuzzer target for a given time:
#   scripts/fuzz.sh TARGET SECONDS     e.g. scripts/fuzz.sh eval_lines 300
#   scripts/fuzz.sh all SECONDS        every target in turn
#   scripts/fuzz.sh list               the targets this tree builds
# Builds build-fuzz/ with clang first (only the fuzz targets). The committed
# seeds in fuzz/corpus/TARGET/ are read, never written: new inputs go to
# build-fuzz/fuzz-corpus/TARGET/, a crashing input to
# build-fuzz/fuzz-findings/TARGET/ (add it to fuzz/corpus/TARGET/ once fixed).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${TELVARO_FUZZ_BUILD:-build-fuzz}
jobs=${TELVARO_JOBS:-$(nproc)}

usage() {
  echo "usage: scripts/fuzz.sh TARGET SECONDS | all SECONDS | list" >&2
  exit 2
}

configure() {
  if [[ ! -f $build/CMakeCache.txt ]]; then
    CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTELVARO_FUZZ=ON -DTELVARO_BUILD_TESTS=OFF -DTELVARO_BUILD_BENCH=OFF >/dev/null
  else
    cmake "$build" >/dev/null
  fi
}

targets() {
  cat "$build/fuzz/targets.txt"
}

run_one() {
  local target=$1 seconds=$2
  local seeds=fuzz/corpus/$target
  local work=$build/fuzz-corpus/$target findings=$build/fuzz-findings/$target
  cmake --build "$build" --target "fuzz_$target" -j"$jobs" >/dev/null
  mkdir -p "$work" "$findings"
  local extra=() corpora=("$work")
  [[ -d $seeds ]] && corpora+=("$seeds")
  [[ -f fuzz/dict/$target.dict ]] && extra+=("-dict=fuzz/dict/$target.dict")
  echo "fuzz: $target for ${seconds}s"
  ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
  UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1 \
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/" "${extra[@]}" "${corpora[@]}" \
      >"$build/fuzz-$target.log" 2>&1 || {
    tail -n 60 "$build/fuzz-$target.log" >&2
    echo "fuzz: $target FOUND A FAULT; the input is in $findings/" >&2
    return 1
  }
  grep -E '^stat::(number_of_executed_units|new_units_added)' "$build/fuzz-$target.log" | sed "s/^/fuzz: $target /" || true
}

(($# >= 1)) || usage
configure
case $1 in
  list) targets ;;
  all)
    (($# == 2)) || usage
    for target in $(targets); do run_one "$target" "$2"; done
    ;;
  *)
    (($# == 2)) || usage
    targets | grep -qx "$1" || { echo "fuzz: no target $1 (scripts/fuzz.sh list)" >&2; exit 2; }
    run_one "$1" "$2"
    ;;
esac
