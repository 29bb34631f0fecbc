#!/usr/bin/env bash
# Fails when a layer includes a higher one, or when anything below the screens
# includes Qt. Each folder lists the project headers it may include (by the
# folder under telvaro/); a folder not listed may include any.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
    [model]="model"
    [data]="model data csv"
    [data/csv]="csv"
    [matching]="model data matching"
    [chart]="model data matching chart"
    [ui/toolkit]="toolkit"
    [ui/checks]="model checks"
    [ui/results]="model data matching chart toolkit results"
    [tools]="model data matching chart checks csv"
)
qt_free="model data matching chart ui/checks tools"

status=0
for folder in "${!allowed[@]}"; do
    while IFS= read -r line; do
        file=${line%%:*}
        header=${line#*\"telvaro/}
        header=${header%\"}
        part=${header%%/*}
        if [[ " ${allowed[$folder]} " != *" $part "* ]]; then
            echo "$file: $folder may not include telvaro/$header"
            status=1
        fi
    done < <(grep -rHo '#include "telvaro/[a-z]*/[^"]*"' "$folder" || true)
done
for folder in $qt_free; do
    if grep -rnE '#include [<"]Q[A-Za-z]*(/|>|")' "$folder"; then
        echo "$folder must not include Qt"
        status=1
    fi
done
[[ $status -eq 0 ]] && echo "layers: every folder includes only what lies below it"
exit $status
