#!/usr/bin/env bash
# telvaro-eval --query-only beside `jq -c .` on the same generated file of
# 100,000 JSON lines (answers that pass, answers that a screen refuses, whole
# profiles). Goal: telvaro-eval takes at most 3 times jq's time.
#
#   bench/tools/eval-vs-jq.sh [BUILD_DIR] [LINES]    (defaults: build, 100000)
#
# Each program runs three times on the same file with its output discarded;
# the best wall-clock time of each counts. Exit status 1 when the goal is missed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
lines=${2:-100000}
eval_program=$build/bin/telvaro-eval

if [[ ! -x $eval_program ]]; then
  echo "eval-vs-jq.sh: $eval_program is not built (cmake --build $build --target telvaro-eval)" >&2
  exit 2
fi
if ! command -v jq >/dev/null; then
  echo "eval-vs-jq.sh: installing jq"
  if [[ $(id -u) -eq 0 ]]; then as_root=(); else as_root=(sudo); fi
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends jq
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
input=$work/lines.jsonl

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

now() { date +%s.%N; }

# best of three wall-clock seconds for the command, output discarded
best_seconds() {
  local best="" start end took status
  for _ in 1 2 3; do
    start=$(now)
    status=0
    "$@" <"$input" >/dev/null || status=$?
    end=$(now)
    if ((status != 0)); then
      echo "eval-vs-jq.sh: $1 exited with $status" >&2
      exit 2
    fi
    took=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')
    if [[ -z $best ]] || awk -v t="$took" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$took; fi
  done
  echo "$best"
}

eval_time=$(best_seconds "$eval_program" --query-only)
jq_time=$(best_seconds jq -c .)
ratio=$(awk -v e="$eval_time" -v j="$jq_time" 'BEGIN { printf "%.2f", e / j }')

echo "lines:                      $lines ($(wc -c <"$input") bytes)"
echo "telvaro-eval --query-only:  ${eval_time} s"
echo "jq -c .:                    ${jq_time} s"
echo "ratio:                      ${ratio} (goal: at most 3)"
awk -v r="$ratio" 'BEGIN { exit !(r <= 3) }' || { echo "goal missed"; exit 1; }
echo "goal met"
