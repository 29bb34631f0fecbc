#!/usr/bin/env bash
# telvaro-eval's throughput and peak memory by number of workers: lines per
# second and peak RSS for --jobs 1, 2, 4, 8, the machine's CPU count, 64, 256
# and the default, on the same generated lines, printed as a table.
#
#   bench/tools/workers.sh [BUILD_DIR] [LINES] [RUNS]   (defaults: build, 1000000, 3)
#
# The lines are answers as the screens take them (a fixed seed); the run is
# --query-only, so the workers' own work and memory are measured, not the
# database's. Each setting runs RUNS times; the best time and the highest
# peak RSS count. Other programs' load disturbs the figures: run it on a
# quiet machine.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
lines=${2:-1000000}
runs=${3:-3}
eval_program=$build/bin/telvaro-eval

if [[ ! -x $eval_program ]]; then
  echo "workers.sh: $eval_program is not built (cmake --build $build --target telvaro-eval)" >&2
  exit 2
fi
if [[ ! -x /usr/bin/time ]]; then
  echo "workers.sh: /usr/bin/time is missing (apt-get install time)" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk -v n="$lines" '
function pick(a, b) { return a + int(rand() * (b - a + 1)) }
function yn() { return rand() < 0.5 ? "\"Yes\"" : "\"No\"" }
BEGIN {
  srand(20261225)
  for (i = 0; i < n; i++) {
    printf "{\"answers\": {\"gre\": %s, \"step1\": [\"%d\", \"%d\", \"%.1f\", \"%d\", \"%d\"], ",
      yn(), pick(80, 99), pick(85, 100), pick(600, 990) / 10, pick(1, 20), pick(20, 200)
    printf "\"step2\": [\"%d\", \"%d\", \"%d\", \"%d\", \"%d\", \"%d\", \"\"], ",
      pick(400, 800), pick(400, 800), pick(400, 800), pick(40, 99), pick(40, 99), pick(40, 99)
    printf "\"step3\": [%d, %d, %d, %d], ", pick(1, 10), pick(1, 10), pick(1, 10), pick(1, 10)
    printf "\"step4\": {\"projects\": [null, %d], \"yesno\": [%s, %s, %s, %s, %s, %s]}}}\n",
      pick(0, 6), yn(), yn(), yn(), yn(), yn(), yn()
  }
}' > "$work/lines.jsonl"

# One setting: best seconds and highest peak RSS (KiB) over the runs.
measure() {
  local best="" peak=0 seconds rss
  for ((run = 0; run < runs; run++)); do
    /usr/bin/time -f '%e %M' -o "$work/time" \
      "$eval_program" --query-only "$@" "$work/lines.jsonl" > /dev/null || [[ $? == 2 ]]
    read -r seconds rss < "$work/time"
    if [[ -z $best ]] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best=$seconds
    fi
    ((rss > peak)) && peak=$rss
  done
  echo "$best $peak"
}

printf '%-10s %14s %14s\n' "--jobs" "lines/s" "peak RSS MB"
for jobs in 1 2 4 8 "$(nproc)" 64 256 default; do
  if [[ $jobs == default ]]; then
    read -r seconds rss < <(measure)
  else
    read -r seconds rss < <(measure --jobs "$jobs")
  fi
  awk -v j="$jobs" -v s="$seconds" -v r="$rss" -v n="$lines" \
    'BEGIN { printf "%-10s %14.0f %14.1f\n", j, (s > 0 ? n / s : 0), r / 1024 }'
done
