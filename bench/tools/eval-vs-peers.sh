#!/usr/bin/env bash
# telvaro-eval beside `jq -c .` and Python's json.loads/json.dumps round trip
# on the same generated file of JSON lines (answers that pass, answers that a
# screen refuses, whole profiles), all in one run:
#
#   - telvaro-eval --query-only --jobs 1 against jq     goal: at least 5 times faster
#   - all workers against --jobs 1                      goal: at least 4 times faster
#                                                       (on 8 or more CPUs)
#   - with --database, all workers against one          goal: at least 4 times faster
#   - peak resident memory of every telvaro-eval run    goal: under 100 MB
#
#   bench/tools/eval-vs-peers.sh [BUILD_DIR] [LINES] [DATABASE_LINES]
#                                     (defaults: build, 300000, 30000)
#
# Each command runs three times on the same file with its output discarded;
# the best wall-clock time counts. Other work on the machine slows the runs
# with many workers first: measure on a quiet machine. Exit status 1 when a
# goal is missed, 2 when the set-up failed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
lines=${2:-300000}
database_lines=${3:-30000}
eval_program=$build/bin/telvaro-eval
database=$build/share/telvaro/Uni.dat

for needed in "$eval_program" "$database"; do
  if [[ ! -e $needed ]]; then
    echo "eval-vs-peers.sh: $needed is not built (cmake --build $build)" >&2
    exit 2
  fi
done
if ! command -v jq >/dev/null || ! command -v python3 >/dev/null; then
  echo "eval-vs-peers.sh: installing jq and python3"
  if [[ $(id -u) -eq 0 ]]; then as_root=(); else as_root=(sudo); fi
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends \
    jq python3
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
input=$work/lines.jsonl
database_input=$work/database-lines.jsonl

# A fixed seed, so every run measures the same file.
awk -v n="$lines" '
function pick(a, b) { return a + int(rand() * (b - a + 1)) }
function yn() { return rand() < 0.5 ? "\"Yes\"" : "\"No\"" }
function flag() { return rand() < 0.5 ? "true" : "false" }
function answers(gre, rank) {
  return sprintf("{\"answers\": {\"gre\": %s, \"step1\": [\"%d\", \"%d\", \"%.1f\", \"%s\", \"%d\"], " \
    "\"step2\": [\"%d\", \"%d\", \"%d\", \"%d\", \"%d\", \"%d\", \"%s\"], \"step3\": [%d, %d, %d, %d], " \
    "\"step4\": {\"projects\": [%d, null], \"yesno\": [%s, %s, %s, %s, null, %s]}}}",
    gre, pick(80, 99), pick(85, 100), pick(600, 990) / 10, rank, pick(20, 200),
    pick(400, 800), pick(400, 800), pick(400, 800), pick(40, 99), pick(40, 99), pick(40, 99),
    rand() < 0.5 ? "" : pick(500, 900),
    pick(1, 10), pick(1, 10), pick(1, 10), pick(1, 10), pick(0, 6), yn(), yn(), yn(), yn(), yn())
}
function profile() {
  return sprintf("{\"profile\": {\"HasTakenGre\": %s, \"ClassTopPercent\": %d, " \
    "\"UniversityTopPercent\": %d, \"OwnPercent\": %.1f, \"ClassRank\": %d, \"ClassSize\": %d, " \
    "\"ClassGrade\": %.4f, \"UniversityGrade\": %.4f, \"VerbalScore\": %d, " \
    "\"QuantitativeScore\": %d, \"AnalyticalScore\": %d, \"VerbalPercentile\": %d, " \
    "\"QuantitativePercentile\": %d, \"AnalyticalPercentile\": %d, \"SubjectScore\": %d, " \
    "\"LiteratureRating\": %d, \"SpeakingRating\": %d, \"WritingRating\": %d, " \
    "\"MotivationRating\": %d, \"CanPayFees\": %s, \"HasPublished\": %s, " \
    "\"HasWorkExperience\": %s, \"HasExtracurricular\": %s, \"HasTeachingOrResearch\": %s, " \
    "\"ProjectCountChoice\": %d, \"DocumentedProjectChoice\": %d}}",
    flag(), pick(80, 99), pick(85, 100), pick(600, 990) / 10, pick(1, 20), pick(20, 200),
    pick(250, 400) / 100, pick(250, 400) / 100, pick(400, 800), pick(400, 800), pick(400, 800),
    pick(40, 99), pick(40, 99), pick(40, 99), pick(-1, 900),
    pick(1, 10), pick(1, 10), pick(1, 10), pick(1, 10), flag(), flag(), flag(), flag(), flag(),
    pick(-1, 6), pick(-1, 6))
}
BEGIN {
  srand(20261222)
  for (i = 0; i < n; i++) {
    r = rand()
    if (r < 0.70) print answers(yn(), pick(1, 20))
    else if (r < 0.85) print answers(yn(), rand() < 0.5 ? "0" : "x")   # refused at Step 1
    else print profile()
  }
}' >"$input"
head -n "$database_lines" "$input" >"$database_input"

# Runs a command on a file with its output discarded; prints "SECONDS PEAK_KB".
# Python measures both (no GNU time needed): wall clock around the child, and
# the child's peak resident set from getrusage.
measure() {
  python3 - "$@" <<'PY'
import resource, subprocess, sys, time
path, command = sys.argv[1], sys.argv[2:]
with open(path, "rb") as stdin, open("/dev/null", "wb") as stdout:
    start = time.perf_counter()
    status = subprocess.run(command, stdin=stdin, stdout=stdout).returncode
    took = time.perf_counter() - start
if status not in (0, 2):  # 2: some generated lines are refused by design
    sys.exit(f"eval-vs-peers.sh: {command[0]} exited with {status}")
print(f"{took:.3f} {resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss}")
PY
}

# best of three: "SECONDS PEAK_KB" (the largest peak of the three)
best() {
  local file=$1 best="" peak=0 result took kb
  shift
  for _ in 1 2 3; do
    result=$(measure "$file" "$@")
    took=${result% *}
    kb=${result#* }
    ((kb > peak)) && peak=$kb
    if [[ -z $best ]] || awk -v t="$took" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$took; fi
  done
  echo "$best $peak"
}

round_trip='import json, sys
write = sys.stdout.write
for line in sys.stdin:
    write(json.dumps(json.loads(line)) + "\n")'

read -r jq_time _ < <(best "$input" jq -c .)
read -r python_time _ < <(best "$input" python3 -c "$round_trip")
read -r one_time one_kb < <(best "$input" "$eval_program" --query-only --jobs 1)
read -r all_time all_kb < <(best "$input" "$eval_program" --query-only)
read -r db_one_time db_one_kb < <(best "$database_input" "$eval_program" --database "$database" --jobs 1)
read -r db_all_time db_all_kb < <(best "$database_input" "$eval_program" --database "$database")

cpus=$(getconf _NPROCESSORS_ONLN)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
vs_jq=$(ratio "$jq_time" "$one_time")
vs_python=$(ratio "$python_time" "$one_time")
workers=$(ratio "$one_time" "$all_time")
db_workers=$(ratio "$db_one_time" "$db_all_time")
peak_kb=$(printf '%s\n' "$one_kb" "$all_kb" "$db_one_kb" "$db_all_kb" | sort -n | tail -1)

printf 'lines: %s (%s bytes), with --database: %s; %s online CPUs\n' \
  "$lines" "$(wc -c <"$input")" "$database_lines" "$cpus"
printf '  jq -c .                                 %8s s\n' "$jq_time"
printf '  python3 json.loads/json.dumps           %8s s\n' "$python_time"
printf '  telvaro-eval --query-only --jobs 1      %8s s  peak %6s KB\n' "$one_time" "$one_kb"
printf '  telvaro-eval --query-only (%2s workers)  %8s s  peak %6s KB\n' "$cpus" "$all_time" "$all_kb"
printf '  telvaro-eval --database --jobs 1        %8s s  peak %6s KB\n' "$db_one_time" "$db_one_kb"
printf '  telvaro-eval --database (%2s workers)    %8s s  peak %6s KB\n' "$cpus" "$db_all_time" "$db_all_kb"
echo "ratios:"
missed=0
goal() {  # goal NAME VALUE MINIMUM
  local verdict=met
  if ! awk -v v="$2" -v m="$3" 'BEGIN { exit !(v >= m) }'; then verdict=MISSED; missed=1; fi
  printf '  %-44s %6s  (goal: at least %s) %s\n' "$1" "$2" "$3" "$verdict"
}
goal "jq / --jobs 1" "$vs_jq" 5
printf '  %-44s %6s\n' "python / --jobs 1" "$vs_python"
if ((cpus >= 8)); then
  goal "--jobs 1 / all workers" "$workers" 4
  goal "--database: --jobs 1 / all workers" "$db_workers" 4
else
  printf '  %-44s %6s  (fewer than 8 CPUs: no goal)\n' "--jobs 1 / all workers" "$workers"
  printf '  %-44s %6s  (fewer than 8 CPUs: no goal)\n' "--database: --jobs 1 / all workers" "$db_workers"
fi
if ((peak_kb < 100 * 1024)); then
  printf '  %-44s %6s KB  (goal: under 102400 KB) met\n' "largest peak resident memory" "$peak_kb"
else
  printf '  %-44s %6s KB  (goal: under 102400 KB) MISSED\n' "largest peak resident memory" "$peak_kb"
  missed=1
fi
exit "$missed"
