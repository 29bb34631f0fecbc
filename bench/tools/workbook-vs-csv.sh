#!/usr/bin/env bash
# telvaro-eval on one class as a comma CSV, as .xlsx and as .ods, the
# workbooks made from the CSV by LibreOffice (headless, its own profile in a
# temporary folder). Goal: the workbooks read in well under a second for
# 10,000 rows and under 100 MB, beside the CSV form.
#
#   bench/tools/workbook-vs-csv.sh [BUILD_DIR] [ROWS]   (defaults: build, 10000)
#
# The rows repeat docs/class-example.csv's students, each with its own
# number. Without a database (--query-only) and on one thread, so that the
# reading and the writing are the work; each form runs five times and the
# best wall-clock time counts, with the peak resident memory (GNU time's
# maximum RSS). Exit status 1 when the goal is missed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
rows=${2:-10000}
eval_program=$build/bin/telvaro-eval
for tool in soffice /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "workbook-vs-csv.sh: $tool is missing" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk -v n="$rows" -F, 'NR == 1 { print; next } { line[++k] = $0 }
  END { for (i = 0; i < n; i++) { l = line[i % k + 1]; sub(/^S[0-9]+/, sprintf("S%05d", i + 1), l); print l } }' \
  "$here/../../docs/class-example.csv" > "$work/class.csv"
for form in xlsx ods; do
  soffice -env:UserInstallation="file://$work/profile" --headless --norestore \
    --infilter="CSV:44,34,76,1" --convert-to "$form" --outdir "$work" "$work/class.csv" >/dev/null 2>&1
done

status=0
for form in csv xlsx ods; do
  best="" memory=""
  for _ in 1 2 3 4 5; do
    /usr/bin/time -f '%e %M' -o "$work/time" "$eval_program" --query-only --jobs 1 \
      "$work/class.$form" > "$work/out.$form" 2>/dev/null || true
    read -r seconds kib < "$work/time"
    if [[ -z $best ]] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best=$seconds memory=$kib
    fi
  done
  printf '%-5s %6d rows  %6s s  %6.1f MB peak  (%s bytes)\n' "$form" "$rows" "$best" \
    "$(awk -v k="$memory" 'BEGIN { print k / 1024 }')" "$(stat -c %s "$work/class.$form")"
  if [[ $form != csv ]]; then
    cmp -s "$work/out.csv" "$work/out.$form" || { echo "  the $form answers differ from the CSV's"; status=1; }
    awk -v s="$best" -v k="$memory" 'BEGIN { exit !(s < 1 && k < 100 * 1024) }' ||
      { echo "  goal missed: under a second and 100 MB"; status=1; }
  fi
done
exit $status
