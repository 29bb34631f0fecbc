#!/usr/bin/env bash
# The matching query as the program runs it beside the sqlite3 shell running
# the same query text on the same file, in milliseconds per query.
#
#   bench/matching/compare.sh [BUILD_DIR]      (default: build)
#
# Our figure is the benchmark's real time for one RunMatching
# call (text, query, rows in memory, display step). The shell's is measured
# with a plain timing loop: one shell runs the query many times with its
# output discarded, and the time of the same shell with no query is taken off,
# so start-up does not count against it.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
bench=$build/bench/matching/telvaro_matching_bench

if [[ ! -x $bench ]]; then
  echo "compare.sh: $bench is not built (cmake --build $build --target telvaro_matching_bench)" >&2
  exit 2
fi
if ! command -v sqlite3 >/dev/null; then
  echo "compare.sh: the sqlite3 shell is not installed" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }

# seconds for one shell to run script $2 on database $1
shell_seconds() {
  local start end
  start=$(now)
  sqlite3 -readonly "$1" <"$2"
  end=$(now)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.9f", e - s }'
}

# milliseconds per run of query $2 on database $1, $3 repetitions
shell_ms() {
  local db=$1 query=$2 repeats=$3 i full empty
  echo ".output /dev/null" >"$work/empty.sql"
  { cat "$work/empty.sql"; for ((i = 0; i < repeats; i++)); do echo "$query;"; done; } >"$work/full.sql"
  shell_seconds "$db" "$work/full.sql" >/dev/null  # warm the file cache
  full=$(shell_seconds "$db" "$work/full.sql")
  empty=$(shell_seconds "$db" "$work/empty.sql")
  awk -v f="$full" -v e="$empty" -v n="$repeats" 'BEGIN { printf "%.3f", (f - e) * 1000 / n }'
}

"$bench" --benchmark_filter='^RunMatching/' --benchmark_format=csv \
  2>/dev/null >"$work/ours.csv"

# name -> real time in ms and row count, from the benchmark's CSV
ours() {
  awk -F, -v name="\"RunMatching/$1/$2\"" '
    NR == 1 { for (i = 1; i <= NF; i++) col[$i] = i; next }
    $1 == name {
      if ($col["error_occurred"] == "true") { print "error - "; exit }
      printf "%.3f %d\n", $col["real_time"], $col["\"rows\""] ; exit }
  ' "$work/ours.csv"
}

printf '%-10s %-9s %7s %12s %12s %7s\n' database kind rows "telvaro ms" "sqlite3 ms" ratio
for database in bundled generated; do
  db=$("$bench" --database="$database")
  if [[ ! -f $db ]]; then
    printf '%-10s %s\n' "$database" "missing: $db"
    continue
  fi
  # enough repetitions that the shell's time dwarfs its start-up
  repeats=2000
  [[ $database == generated ]] && repeats=40
  for kind in midrange safety longshot; do
    read -r our_ms rows < <(ours "$database" "$kind")
    query=$("$bench" --print-query="$kind")
    their_ms=$(shell_ms "$db" "$query" "$repeats")
    ratio=$(awk -v a="$our_ms" -v b="$their_ms" 'BEGIN { if (a + 0 > 0 && b + 0 > 0) printf "%.2f", a / b; else print "-" }')
    printf '%-10s %-9s %7s %12s %12s %7s\n' "$database" "$kind" "$rows" "$our_ms" "$their_ms" "$ratio"
  done
done
echo "ratio = telvaro / sqlite3 shell; goal: at most 1.5"
