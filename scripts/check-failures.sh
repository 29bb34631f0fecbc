#!/usr/bin/env bash
# Fails when product code decides by the words of a failure: a catcher reads
# what() only to pass the message on, and decides by the exception's type,
# Path() and Cause(). Flags a comparison or search on what() (directly or on
# a text just taken from it), and a shortage of memory recognised by the
# exception's name instead of catching std::bad_alloc.
set -euo pipefail
cd "$(dirname "$0")/.."

exec python3 - <<'PY'
import re, subprocess, sys

PRODUCT = ("model/", "checks/", "data/", "matching/", "chart/", "ui/", "app/", "tools/")
SEARCH = r"(?:==|!=|\.(?:find|rfind|find_first_of|starts_with|ends_with|compare|substr|contains)\b)"
ON_WHAT = re.compile(r"what\(\)\)?\s*" + SEARCH)
TAKEN = re.compile(r"(?:std::string(?:_view)?\s+|auto\s+|\b)(\w+)\s*(?:=|\{|\()\s*(?:std::string(?:_view)?\()?[\w.>-]+what\(\)")
BY_NAME = re.compile(r'"std::bad_alloc"')

files = subprocess.run(["git", "ls-files", "*.cpp", "*.h"], capture_output=True, text=True,
                       check=True).stdout.split()
failures = []
for path in files:
    if not path.startswith(PRODUCT):
        continue
    with open(path, encoding="utf-8", errors="replace") as source:
        lines = source.read().split("\n")
    for number, line in enumerate(lines, 1):
        code = line.split("//")[0]
        if ON_WHAT.search(code):
            failures.append(f"{path}:{number}: decides by the words of what()")
        if BY_NAME.search(code):
            failures.append(f"{path}:{number}: a shortage of memory is caught as std::bad_alloc, "
                            "not recognised by its name")
        taken = TAKEN.search(code)
        if taken:
            name = re.escape(taken.group(1))
            for later in range(number, min(number + 15, len(lines))):
                if re.search(r"\b" + name + r"\s*" + SEARCH, lines[later].split("//")[0]):
                    failures.append(f"{path}:{later + 1}: decides by the words of what() "
                                    f"(taken at line {number})")
                    break

for failure in failures:
    print(failure)
if failures:
    sys.exit(1)
print("failures: no product code decides by the words of what()")
PY
