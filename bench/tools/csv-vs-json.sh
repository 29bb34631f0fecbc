#!/usr/bin/env bash
# telvaro-eval on the same answers as a spreadsheet (CSV) and as JSON Lines,
# with the same options (and the same --jobs where the program has it). Goal:
# a CSV row costs no more than a JSON line.
#
#   bench/tools/csv-vs-json.sh [BUILD_DIR] [ROWS] [JOBS]   (defaults: build, 100000, all)
#
# Both files are generated from one list of answers (a fixed seed), the CSV
# with a name column that the output carries through. Each form runs five
# times, the forms in turn, with the output discarded; the best wall-clock time
# counts. Without a database (--query-only) the input and output forms are most
# of the work; a second set of runs on the bundled database uses a fifth of the
# rows. Exit status 1 when the goal is missed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
rows=${2:-100000}
jobs=${3:-}
eval_program=$build/bin/telvaro-eval
database=$build/share/telvaro/Uni.dat

if [[ ! -x $eval_program ]]; then
  echo "csv-vs-json.sh: $eval_program is not built (cmake --build $build --target telvaro-eval)" >&2
  exit 2
fi
job_options=()
if "$eval_program" --help | grep -q -- '--jobs'; then
  job_options=(--jobs "${jobs:-$(nproc)}")
elif [[ -n $jobs ]]; then
  echo "csv-vs-json.sh: this telvaro-eval has no --jobs; it runs on one thread" >&2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One answers list, written both ways: $1 rows into $2.jsonl and $2.csv.
generate() {
  awk -v n="$1" -v json="$2.jsonl" -v csv="$2.csv" '
  function pick(a, b) { return a + int(rand() * (b - a + 1)) }
  function yn() { return rand() < 0.5 ? "Yes" : "No" }
  function q(text) { return "\"" text "\"" }
  BEGIN {
    srand(20261222)
    split("< 3|3 to 6|7 to 10|11 to 15|16 to 20|21 to 25|> 25", scale, "|")
    print "name,gre,class_top_percent,university_top_percent,own_percent,class_rank,class_size," \
      "verbal,quantitative,analytical,verbal_percentile,quantitative_percentile," \
      "analytical_percentile,subject,literature,speaking,writing,motivation,projects," \
      "documented_projects,published,work_experience,teaching_or_research,can_pay_fees,cats," \
      "extracurricular" > csv
    for (i = 0; i < n; i++) {
      gre = yn()
      s1[1] = pick(80, 99); s1[2] = pick(85, 100); s1[3] = sprintf("%.1f", pick(600, 990) / 10)
      s1[4] = rand() < 0.15 ? "0" : pick(1, 20); s1[5] = pick(20, 200)
      for (k = 1; k <= 3; k++) s2[k] = pick(400, 800)
      for (k = 4; k <= 6; k++) s2[k] = pick(40, 99)
      s2[7] = rand() < 0.5 ? "" : pick(500, 900)
      for (k = 1; k <= 4; k++) s3[k] = pick(1, 10)
      p = pick(1, 7)
      for (k = 1; k <= 6; k++) y[k] = yn()
      y[5] = ""
      printf("{\"answers\": {\"gre\": %s, \"step1\": [%s, %s, %s, %s, %s], " \
        "\"step2\": [%s, %s, %s, %s, %s, %s, %s], \"step3\": [%d, %d, %d, %d], " \
        "\"step4\": {\"projects\": [%d, null], \"yesno\": [%s, %s, %s, %s, null, %s]}}}\n",
        q(gre), q(s1[1]), q(s1[2]), q(s1[3]), q(s1[4]), q(s1[5]),
        q(s2[1]), q(s2[2]), q(s2[3]), q(s2[4]), q(s2[5]), q(s2[6]), q(s2[7]),
        s3[1], s3[2], s3[3], s3[4], p - 1, q(y[1]), q(y[2]), q(y[3]), q(y[4]), q(y[6])) > json
      printf("student %d,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%d,%d,%d,%d,%s,,%s,%s,%s,%s,,%s\n",
        i, gre, s1[1], s1[2], s1[3], s1[4], s1[5], s2[1], s2[2], s2[3], s2[4], s2[5], s2[6], s2[7],
        s3[1], s3[2], s3[3], s3[4], scale[p], y[1], y[2], y[3], y[4], y[6]) > csv
    }
  }'
}

now() { date +%s.%N; }

# One wall-clock time of telvaro-eval with the arguments given, in seconds.
seconds() {
  local start end status=0
  start=$(now)
  "$eval_program" "${job_options[@]}" "$@" >/dev/null || status=$?
  end=$(now)
  if ((status != 0 && status != 2)); then  # 2: the rows a screen refuses are answered
    echo "csv-vs-json.sh: telvaro-eval $* exited with $status" >&2
    exit 2
  fi
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }'
}

# The best of five runs of each form, taken in turn so that a change in the
# machine's load falls on all of them alike. Sets json_time, csv_time and
# csv_out_time.
best_times() {
  local base=$1
  shift
  json_time="" csv_time="" csv_out_time=""
  local t
  for _ in 1 2 3 4 5; do
    t=$(seconds "$@" "$base.jsonl")
    [[ -z $json_time ]] || awk -v t="$t" -v b="$json_time" 'BEGIN { exit !(t < b) }' && json_time=$t
    t=$(seconds "$@" --output json "$base.csv")
    [[ -z $csv_time ]] || awk -v t="$t" -v b="$csv_time" 'BEGIN { exit !(t < b) }' && csv_time=$t
    t=$(seconds "$@" "$base.csv")
    [[ -z $csv_out_time ]] || awk -v t="$t" -v b="$csv_out_time" 'BEGIN { exit !(t < b) }' &&
      csv_out_time=$t
  done
  return 0
}

per_row() { awk -v t="$1" -v n="$2" 'BEGIN { printf "%.2f", t / n * 1e6 }'; }

missed=0
compare() {
  local label=$1 count=$2 base=$3
  shift 3
  best_times "$base" "$@"
  local ratio
  ratio=$(awk -v c="$csv_time" -v j="$json_time" 'BEGIN { printf "%.2f", c / j }')
  echo "$label, $count rows${job_options[*]:+, ${job_options[*]}}:"
  echo "  JSON Lines in, JSON out:   ${json_time} s  ($(per_row "$json_time" "$count") us a row)"
  echo "  CSV in, JSON out:          ${csv_time} s  ($(per_row "$csv_time" "$count") us a row)"
  echo "  CSV in, CSV out:           ${csv_out_time} s  ($(per_row "$csv_out_time" "$count") us a row)"
  echo "  CSV / JSON Lines:          ${ratio} (goal: at most 1, with 5% for noise)"
  awk -v r="$ratio" 'BEGIN { exit !(r <= 1.05) }' || missed=1
}

generate "$rows" "$work/answers"
compare "--query-only" "$rows" "$work/answers" --query-only
if [[ -f $database ]]; then
  generate $((rows / 5)) "$work/small"
  compare "--database (bundled)" $((rows / 5)) "$work/small" --database "$database"
fi
if ((missed)); then
  echo "goal missed"
  exit 1
fi
echo "goal met"
