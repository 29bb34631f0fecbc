#!/usr/bin/env bash
# telvaro-eval's peak resident memory by database size and output form, and
# by number of workers. Goals: under 100 MB for every form but the report on
# a database of 3,000,000 universities, under 200 MB for the two report
# forms, and under 100 MB for any --jobs.
#
#   bench/tools/memory.sh [BUILD_DIR] [SIZES...]   (defaults: build, 100000 1000000 3000000)
#
# The databases are the bundled one's table filled with generated rows (the
# bundled ranges, a fixed seed), made once with the sqlite3 shell in a folder
# kept between runs: $TELVARO_BENCH_DIR, by default a folder under /tmp (3 M
# rows take about 200 MB and a few seconds). The students are the example
# sheet's seven. Every run has a 4 GB limit on address space, so that a form
# whose memory follows the database cannot take the machine down: such a run
# shows as "> 4096". Exit status 1 when a goal is missed. The --jobs tables
# run 203 students on 100,000 rows (where one worker fits), on 20,000 rows
# (where several do and each reply passes what a reply keeps in memory) and
# 7,000 students on the bundled database, where the workers' own memory counts.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
shift || true
sizes=("$@")
((${#sizes[@]})) || sizes=(100000 1000000 3000000)
eval_program=${TELVARO_EVAL:-$build/bin/telvaro-eval}  # or another build of it
bundled=$build/share/telvaro/Uni.dat
example=$here/../../docs/class-example.csv
store=${TELVARO_BENCH_DIR:-/tmp/telvaro-bench-databases}
limit_kib=$((4 * 1024 * 1024))

for needed in "$eval_program" /usr/bin/time; do
  if [[ ! -x $needed ]]; then
    echo "memory.sh: $needed is missing" >&2
    exit 2
  fi
done
if ! command -v sqlite3 > /dev/null; then
  echo "memory.sh: the sqlite3 shell is not installed" >&2
  exit 2
fi
mkdir -p "$store"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The database of $1 rows, made once.
database() {
  local rows=$1 path=$store/uni-$1.dat
  if [[ ! -f $path ]]; then
    cp "$bundled" "$path.partial"
    chmod u+w "$path.partial"
    sqlite3 "$path.partial" "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;
      DELETE FROM universitydatabase;
      WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $rows)
      INSERT INTO universitydatabase SELECT 'Generated University ' || i,
        1 + abs(random()) % 41 / 10.0, 1 + abs(random()) % 41 / 10.0,
        550 + abs(random()) % 26 * 10, 500 + abs(random()) % 31 * 10,
        0.08 + abs(random()) % 10001 / 10000.0 * 0.67,
        CASE WHEN abs(random()) % 50 = 0 THEN NULL ELSE 20 + abs(random()) % 581 END
      FROM n;" > /dev/null
    mv "$path.partial" "$path"
  fi
  echo "$path"
}

# Peak RSS in MB of one run ("> 4096" when the limit stopped it).
peak() {
  local status=0
  (ulimit -v "$limit_kib" && exec /usr/bin/time -f '%M' -o "$work/time" "$eval_program" "$@") \
    > /dev/null 2> "$work/err" || status=$?
  if ((status != 0 && status != 2)) && grep -q 'out of memory' "$work/err"; then
    echo "> 4096"
    return
  fi
  # time writes "Command exited with non-zero status N" first when it did.
  tail -n 1 "$work/time" | awk '{ printf "%.0f", $1 / 1024 }'

}

# "report" writes the every-target CSV beside the pages; "summary report"
# the summary, so that its column shows what the pages themselves take.
forms=("json" "csv" "summary" "all json" "all csv" "sorted json" "sorted csv" "sorted summary" "xlsx" "report"
  "summary report")
arguments() {
  case $1 in
    json) echo "--output json" ;;
    csv) echo "--output csv" ;;
    summary) echo "--output summary" ;;
    "all json") echo "--target all --output json" ;;
    "all csv") echo "--target all --output csv" ;;
    "sorted json") echo "--target all --sort acceptance --output json" ;;
    "sorted csv") echo "--target all --sort reputation --output csv" ;;
    "sorted summary") echo "--output summary --sort quantitative" ;;
    xlsx) echo "--output-file $work/out.xlsx" ;;
    report) echo "--output csv --report $work/report" ;;
    "summary report") echo "--output summary --report $work/report" ;;
  esac
}

status=0
echo "Peak RSS (MB) by database size and form, 7 students, --jobs 1"
printf '%-10s' "rows"
for form in "${forms[@]}"; do printf '%16s' "$form"; done
echo
for rows in "${sizes[@]}"; do
  db=$(database "$rows")
  printf '%-10s' "$rows"
  for form in "${forms[@]}"; do
    rm -rf "$work/report"
    # shellcheck disable=SC2046
    mb=$(peak --database "$db" --jobs 1 $(arguments "$form") "$example")
    printf '%16s' "$mb"
    goal=100
    [[ $form == *report ]] && goal=200
    if ((rows >= 3000000)) && { [[ $mb == ">"* ]] || ((mb >= goal)); }; then status=1; fi
  done
  echo
done

# Peak RSS by --jobs for each form, on the example's students repeated
# `repeats` times; 100 MB or more fails the run.
jobs_forms=("csv" "json" "summary" "all json" "all csv")
jobs_table() {
  local db=$1 sheet=$2 repeats=$3 jobs form mb i
  {
    head -1 "$example"
    for ((i = 0; i < repeats; i++)); do tail -n +2 "$example"; done
  } > "$sheet"
  printf '%-8s' "--jobs"
  for form in "${jobs_forms[@]}"; do printf '%10s' "$form"; done
  echo
  for jobs in 1 2 4 8 16 64 256 1000; do
    printf '%-8s' "$jobs"
    for form in "${jobs_forms[@]}"; do
      # shellcheck disable=SC2046
      mb=$(peak --database "$db" --jobs "$jobs" $(arguments "$form") "$sheet")
      printf '%10s' "$mb"
      if [[ $mb == ">"* ]] || ((mb >= 100)); then status=1; fi
    done
    echo
  done
}

echo
echo "Peak RSS (MB) by --jobs, 203 students (the example's, over and over), 100,000 rows"
jobs_table "$(database 100000)" "$work/class.csv" 29
echo
echo "Peak RSS (MB) by --jobs, 203 students, 20,000 rows (several workers, each with long replies)"
jobs_table "$(database 20000)" "$work/class.csv" 29
echo
echo "Peak RSS (MB) by --jobs, 7,000 students, the bundled database (where several workers fit)"
jobs_table "$bundled" "$work/big-class.csv" 1000
exit $status
