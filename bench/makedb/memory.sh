#!/usr/bin/env bash
# telvaro-makedb's peak memory and time on a large CSV (default a million
# universities), which it must build in well under 100 MB: it reads, checks
# and inserts one row at a time.
#
#   bench/makedb/memory.sh [BUILD_DIR] [ROWS]      (defaults: build, 1000000)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
rows=${2:-1000000}
makedb=$build/bin/telvaro-makedb

if [[ ! -x $makedb ]]; then
  echo "memory.sh: $makedb is not built (cmake --build $build --target telvaro-makedb)" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Distinct invented names and figures in range; the same file every time.
awk -v rows="$rows" 'BEGIN {
  print "University,reputationa,reputationr,Quantitative,Analytical,Acceptance,expenditureperfaculty"
  for (i = 0; i < rows; i++)
    printf "Generated University %d,%.1f,%.1f,%d,%d,%.2f,%d\n", i, 1 + (i % 41) / 10,
           1 + (i * 7 % 41) / 10, 500 + (i % 31) * 10, 480 + (i % 33) * 10,
           0.05 + (i % 70) / 100, 20 + i % 580
}' > "$work/universities.csv"

python3 - "$makedb" "$work/universities.csv" "$work/Uni.dat" "$rows" <<'PY'
import resource, subprocess, sys, time
makedb, csv, out, rows = sys.argv[1:]
start = time.monotonic()
subprocess.run([makedb, csv, out], check=True, stdout=subprocess.DEVNULL)
seconds = time.monotonic() - start
peak_mb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
print(f"telvaro-makedb, {int(rows):,} rows: peak RSS {peak_mb:.1f} MB, {seconds:.1f} s")
sys.exit(0 if peak_mb < 100 else 1)
PY
