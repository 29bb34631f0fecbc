#!/usr/bin/env bash
# The evaluation's speed in two builds, measured in one run: each build's
# bench_model in turn, several rounds, and the ratio of the medians (this
# build's time over the other's; 1.00 is as fast).
#
#   bench/model/compare.sh OTHER_BUILD [BUILD]      (BUILD: default build)
#
# OTHER_BUILD is a build tree of an earlier commit (configured with
# -DTELVARO_BUILD_BENCH=ON). Benchmarks that only one build has are left out.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
if [[ $# -lt 1 ]]; then
  echo "usage: compare.sh OTHER_BUILD [BUILD]" >&2
  exit 2
fi
other=$1/bench/model/bench_model
ours=${2:-$here/../../build}/bench/model/bench_model
for bench in "$other" "$ours"; do
  if [[ ! -x $bench ]]; then
    echo "compare.sh: $bench is not built (cmake --build BUILD --target bench_model)" >&2
    exit 2
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rounds=5
for ((round = 0; round < rounds; round++)); do
  for who in other ours; do
    bench=$other
    [[ $who == ours ]] && bench=$ours
    "$bench" --benchmark_format=csv --benchmark_min_time=0.2 2>/dev/null |
      awk -F, 'NR > 1 { gsub(/"/, "", $1); print $1, $3 }' >>"$work/$who"
  done
done

# name -> median real time in ns
medians() {
  sort -k1,1 -k2,2g "$1" | awk '
    { name[NR] = $1; time[NR] = $2 }
    END {
      for (i = 1; i <= NR; i = j) {
        for (j = i; j <= NR && name[j] == name[i]; j++) {}
        n = j - i; m = i + int((n - 1) / 2)
        print name[i], (n % 2 ? time[m] : (time[m] + time[m + 1]) / 2)
      }
    }'
}
medians "$work/other" >"$work/other.med"
medians "$work/ours" >"$work/ours.med"

printf '%-36s %12s %12s %7s\n' benchmark "other ns" "this ns" ratio
join "$work/other.med" "$work/ours.med" | while read -r name a b; do
  printf '%-36s %12.1f %12.1f %7.2f\n' "$name" "$a" "$b" "$(awk -v a="$a" -v b="$b" 'BEGIN { print b / a }')"
done
echo "ratio = this build / other build, median of $rounds rounds each"
