#!/usr/bin/env bash
# telvaro-eval's summary and report beside the plain --target all run of the
# same sheet, on the bundled database. Goals: --output summary and --report
# together under 1 s for a class of 150; --report for 10,000 students under
# 30 s on all cores with a peak resident set under 200 MB.
#
#   bench/tools/report.sh [BUILD_DIR] [STUDENTS...]   (defaults: build, 150 10000)
#
# The class is the example sheet's students over and over with their scores
# and ratings varied (a fixed seed). Each run is timed three times, the best
# wall-clock time and the largest peak resident set counting; the output goes
# to /dev/null and the report to a fresh directory each time. Exit status 1
# when a goal is missed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
shift || true
sizes=("$@")
((${#sizes[@]})) || sizes=(150 10000)
eval_program=$build/bin/telvaro-eval
database=$build/share/telvaro/Uni.dat
example=$here/../../docs/class-example.csv

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# N students from the example's, each named anew, scores moved a little.
generate() {
  awk -F, -v n="$1" 'BEGIN { srand(20) }
    NR == 1 { print; next }
    { rows[++count] = $0 }
    END {
      for (i = 1; i <= n; ++i) {
        split(rows[(i - 1) % count + 1], f, ",")
        line = sprintf("S%05d,Student %d", i, i)
        for (k = 3; k <= length(f); ++k) {
          v = f[k]
          if (k >= 9 && k <= 11 && v != "") v = v + 10 * int(rand() * 9) - 40
          if (k >= 16 && k <= 19 && v != "") v = 1 + int(rand() * 10)
          line = line "," v
        }
        print line
      }
    }' <(sed 's/"Okafor, Chidi"/Okafor Chidi/' "$example")
}

# Best time in seconds and peak RSS in MB of three runs of the command.
measure() {
  /usr/bin/python3 - "$@" <<'PY'
import resource, shutil, subprocess, sys, time
best = None
for attempt in range(3):
    shutil.rmtree(sys.argv[1], ignore_errors=True)
    start = time.perf_counter()
    subprocess.run(sys.argv[2:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    best = elapsed if best is None else min(best, elapsed)
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
print("%.3f %.0f" % (best, peak))
PY
}

status=0
for students in "${sizes[@]}"; do
  sheet=$work/class-$students.csv
  generate "$students" > "$sheet"
  common=("$eval_program" --database "$database" --jobs "$(nproc)")
  read -r plain plain_rss < <(measure "$work/none" "${common[@]}" --target all "$sheet")
  read -r summary summary_rss < <(measure "$work/none" "${common[@]}" --output summary "$sheet")
  read -r report report_rss < <(measure "$work/report" "${common[@]}" --report "$work/report" "$sheet")
  read -r both both_rss < <(measure "$work/report" "${common[@]}" --output summary \
    --report "$work/report" "$sheet")
  printf '%6d students: --target all %6.2f s %4.0f MB | summary %6.2f s %4.0f MB | report %6.2f s %4.0f MB | summary+report %6.2f s %4.0f MB\n' \
    "$students" "$plain" "$plain_rss" "$summary" "$summary_rss" "$report" "$report_rss" "$both" "$both_rss"
  if ((students <= 150)) && awk -v t="$both" 'BEGIN { exit !(t >= 1) }'; then
    echo "report.sh: summary and report of $students students take $both s (goal: under 1 s)" >&2
    status=1
  fi
  if ((students >= 10000)); then
    if awk -v t="$report" 'BEGIN { exit !(t >= 30) }'; then
      echo "report.sh: the report of $students students takes $report s (goal: under 30 s)" >&2
      status=1
    fi
    if awk -v m="$report_rss" 'BEGIN { exit !(m >= 200) }'; then
      echo "report.sh: the report of $students students peaks at $report_rss MB (goal: under 200 MB)" >&2
      status=1
    fi
  fi
done
exit $status
