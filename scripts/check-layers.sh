#!/usr/bin/env bash
# Fails when a part includes or links a part above it, when a part that must
# stay plain C++ includes or links Qt, when a folder with sources belongs to
# no part, or when the README's layer table says otherwise than this one.
# telvaro-eval's folders are parts of their own: its shared types and byte
# streams at the bottom, each job above them, the run on top. Both include forms ("telvaro/data/X.h" and <telvaro/data/X.h>)
# are read, and the link graph comes from CMake itself: the build tree's
# file-based API lists every target with its folder and the libraries it
# links. Without BUILD_DIR a scratch tree is configured (a few seconds) with
# clang and the fuzz targets on, so that fuzz/ is covered too.
#   scripts/check-layers.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $# -ge 1 ]]; then
    tree=$1
else
    tree=$(mktemp -d)
    trap 'rm -rf "$tree"' EXIT
fi
mkdir -p "$tree/.cmake/api/v1/query"
touch "$tree/.cmake/api/v1/query/codemodel-v2"
if [[ $# -ge 1 ]]; then
    cmake "$tree" >/dev/null
else
    CC=clang CXX=clang++ cmake -S . -B "$tree" -DTELVARO_FUZZ=ON >/dev/null
fi

exec python3 - "$tree/.cmake/api/v1/reply" <<'EOF'
import glob, json, os, re, sys

# folder: (part, the parts it may include and link besides itself, Qt allowed).
# A folder belongs to the longest entry that is a prefix of it. Every part
# may include "version" (the generated telvaro/Version.h) and "failure" (the
# one base of what the database layer and file access throw). A part names
# only parts listed before it, so no two parts can include each other; the
# README's layer table has these rows, in this order, with these lists.
LIBRARIES = {
    "data/failure": ("failure",  [], False),
    "model":        ("model",    [], False),
    "checks":       ("checks",   ["model"], False),
    "data/text":    ("text",     [], False),
    "data/csv":     ("csv",      [], False),
    "data":         ("data",     ["model", "text"], False),
    "matching":     ("matching", ["model", "text", "data"], False),
    "chart":        ("chart",    ["model", "text", "data", "matching"], False),
    "ui/toolkit":   ("toolkit",  [], True),
    "ui/results":   ("results",  ["model", "text", "data", "matching", "chart", "toolkit"],
                     True),
    "ui/shell":     ("shell",    ["model", "checks", "text", "data", "matching", "chart",
                                  "toolkit", "results"], True),
    "app":          ("app",      ["model", "checks", "text", "data", "matching", "chart",
                                  "toolkit", "results", "shell"], True),
    "tools/process": ("process", [], False),
    "tools/makedb": ("makedb",   ["csv", "text", "process"], False),
    # telvaro-eval is one library in layers: its shared types and byte
    # streams at the bottom, a folder per job above them, the run on top.
    "tools/eval/base":        ("eval/base", ["model", "checks", "data", "matching"], False),
    "tools/eval/json":        ("eval/json", ["model", "checks", "eval/base"], False),
    "tools/eval/spreadsheet": ("eval/spreadsheet", ["model", "checks", "text", "csv",
                                                    "eval/base"], False),
    "tools/eval/write":       ("eval/write", ["model", "text", "data", "matching", "eval/base"],
                               False),
    "tools/eval/report":      ("eval/report", ["model", "text", "data", "matching", "chart",
                                               "eval/base", "eval/write"], False),
    "tools/eval/workbook":    ("eval/workbook", ["model", "checks", "text", "csv", "eval/base",
                                                  "eval/spreadsheet"], False),
    "tools/eval/run":         ("eval/run", ["model", "checks", "text", "csv", "data", "matching",
                                            "chart", "process", "eval/base", "eval/json",
                                            "eval/spreadsheet", "eval/write", "eval/report",
                                            "eval/workbook"],
                               False),
    "tools/eval":   ("eval",     ["model", "checks", "text", "csv", "data", "matching", "chart",
                                  "process", "eval/base", "eval/json", "eval/spreadsheet",
                                  "eval/write", "eval/report", "eval/workbook", "eval/run"],
                     False),
}
# Tests and benchmarks mirror the part they exercise: they may use it, what it
# may use, and the shared test fixtures.
MIRRORS = {
    "tests/support":      ("fixtures", ["model", "text", "data", "matching", "chart",
                                        "toolkit", "results"], True),
    "tests/model":        "model",
    "tests/checks":       "checks",
    "tests/data":         ["data", "csv", "text"],
    "tests/matching":     "matching",
    "tests/chart":        "chart",
    "tests/ui/toolkit":   "toolkit",
    "tests/ui/results":   "results",
    "tests/ui/shell":     "shell",
    "tests/ui/walk":      "shell",
    "tests/tools/eval":   "eval",
    "tests/tools/makedb": ["makedb", "data"],
    "tests/tools/process": "process",
    "bench/model":        "model",
    "bench/data":         "data",
    "bench/matching":     "matching",
    "bench/ui":           "results",
    "bench/app":          "toolkit",
    "bench/tools":        "eval",
    "bench/makedb":       "makedb",
}
# Folders that test across the layers as a whole program does, or hold no C++.
ANY = {"tests/faults", "tests/desktop", "fuzz"}
FUZZ_PARTS = ["checks", "csv", "text", "eval", "makedb", "model", "data", "matching", "chart",
              "process"] + [part for part, _, _ in LIBRARIES.values() if part.startswith("eval/")]

failures = []

listed = set()
for folder, (part, below, qt) in LIBRARIES.items():
    for used in below:
        if used not in listed:
            failures.append(f"layer table: {part} names {used}, which is not listed before it")
    listed.add(part)

rules = {}
by_part = {}
for folder, (part, below, qt) in LIBRARIES.items():
    rules[folder] = (part, set(below) | {part, "version", "failure"}, qt)
    by_part[part] = rules[folder]
for folder, mirror in MIRRORS.items():
    if isinstance(mirror, tuple):
        part, below, qt = mirror
        rules[folder] = (part, set(below) | {part, "version", "failure"}, qt)
        by_part[part] = rules[folder]
for folder, mirror in MIRRORS.items():
    if not isinstance(mirror, tuple):
        mirrored = [mirror] if isinstance(mirror, str) else mirror
        allowed = set().union(*(by_part[m][1] for m in mirrored)) | {"fixtures"}
        qt = any(by_part[m][2] for m in mirrored)
        rules[folder] = ("tests of " + mirrored[0], allowed, qt)
rules["fuzz"] = ("fuzz", set(FUZZ_PARTS) | {"version", "failure"}, False)
rules["cmake"] = ("version", set(), False)
for folder in ANY - {"fuzz"}:
    rules[folder] = ("every part", None, True)


def rule_of(folder):
    best = None
    for prefix in rules:
        if folder == prefix or folder.startswith(prefix + "/"):
            if best is None or len(prefix) > len(best):
                best = prefix
    return best


# Every folder that holds C++ belongs to a part (and so does every target).
SKIP = ("./.git", "./build", "./fuzz/corpus", "./docs", "./packaging", "./debian")
for root, dirs, files in os.walk("."):
    dirs[:] = [d for d in dirs if not os.path.join(root, d).startswith(SKIP)]
    if any(f.endswith((".cpp", ".h", ".h.in")) for f in files):
        if rule_of(root[2:]) is None:
            failures.append(f"{root[2:]}: this folder belongs to no part of the layer table")

# Includes, in either form. Project headers are named by their part:
# telvaro/<part>/..., or eval/<layer>/..., makedb/... and process/... inside
# the tools.
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]((?:telvaro|eval|makedb|process)/[^">]*)[">]')
QT_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]Q[A-Za-z]*(/|>|")')


def part_of_header(header):
    if header == "telvaro/Version.h":
        return "version"
    pieces = header.split("/")
    if pieces[0] == "telvaro":
        return pieces[1]
    if pieces[0] == "eval" and len(pieces) > 2:
        return "eval/" + pieces[1]
    return pieces[0]


def include_failure(path, number, line):
    folder = rule_of(os.path.dirname(path))
    if folder is None:
        return None
    part, allowed, qt = rules[folder]
    if not qt and QT_INCLUDE.match(line):
        return f"{path}:{number}: {folder} must not include Qt"
    m = INCLUDE.match(line)
    if not m or allowed is None:
        return None
    if part_of_header(m.group(1)) not in allowed:
        return f"{path}:{number}: {folder} may not include {m.group(1)}"
    return None


# The table itself must refuse what it is for: a reader including a writer's
# page, or the bottom layer including a job.
for path, line in (("tools/eval/json/LineReader.cpp", '#include "eval/report/Html.h"'),
                   ("tools/eval/base/Outcome.h", '#include "eval/run/Runner.h"'),
                   ("tools/eval/write/CsvWriter.h", '#include <eval/run/Runner.h>')):
    if include_failure(path, 1, line) is None:
        failures.append(f"layer table: {path} could include {line.split()[-1]}")

for root, dirs, files in os.walk("."):
    dirs[:] = [d for d in dirs if not os.path.join(root, d).startswith(SKIP)]
    for name in files:
        if not name.endswith((".cpp", ".h", ".h.in")):
            continue
        path = os.path.join(root, name)[2:]
        with open(path, encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                failure = include_failure(path, number, line)
                if failure:
                    failures.append(failure)

# The README's layer table: a row per part of the table above, in its order,
# naming what the part may include and link (Qt where it may use Qt).
ROW = re.compile(r'^\| `([^`]+)/` \|[^|]*\|[^|]*\| ([^|]*) \|$')
readme_rows = []
with open("README.md", encoding="utf-8") as readme:
    for line in readme:
        m = ROW.match(line.rstrip("\n"))
        if m and m.group(1) in LIBRARIES:
            readme_rows.append((m.group(1), m.group(2)))
if [folder for folder, _ in readme_rows] != list(LIBRARIES):
    failures.append("README.md: the layer table's rows are not "
                    + ", ".join(f + "/" for f in LIBRARIES) + " in this order")
for folder, uses in readme_rows:
    part, below, qt = LIBRARIES[folder]
    named = set(re.findall(r'`([^`]+)`', uses))
    if named != set(below) or ("Qt" in uses) != qt:
        failures.append(f"README.md: the layer table's row {folder}/ says it uses {uses.strip()}; "
                        f"the check holds {', '.join(below) or 'nothing'}"
                        + (" and Qt" if qt else ""))

# Links: every library target a target depends on, by the folder it is
# defined in. Programs and custom targets a test waits for are not links.
reply = sys.argv[1]
index = max(glob.glob(os.path.join(reply, "index-*.json")))
with open(index) as f:
    codemodel = json.load(open(os.path.join(reply, json.load(f)["reply"]["codemodel-v2"]["jsonFile"])))
targets = {}
for configuration in codemodel["configurations"]:
    for entry in configuration["targets"]:
        with open(os.path.join(reply, entry["jsonFile"])) as f:
            targets[entry["id"]] = json.load(f)
LIBRARY_TYPES = {"STATIC_LIBRARY", "SHARED_LIBRARY", "MODULE_LIBRARY", "OBJECT_LIBRARY"}
for target in targets.values():
    if target["type"] == "UTILITY":
        continue
    source = target["paths"]["source"]
    folder = rule_of(source)
    if folder is None:
        failures.append(f"{source}: target {target['name']} belongs to no part of the layer table")
        continue
    part, allowed, qt = rules[folder]
    if not qt:
        for group in target.get("compileGroups", []):
            if any("/qt6" in include["path"] for include in group.get("includes", [])):
                failures.append(f"{source}: target {target['name']} must not use Qt")
                break
    if allowed is None:
        continue
    for dependency in target.get("dependencies", []):
        linked = targets.get(dependency["id"])
        if linked is None or linked["type"] not in LIBRARY_TYPES:
            continue
        linked_folder = rule_of(linked["paths"]["source"])
        linked_part = rules[linked_folder][0] if linked_folder else "?"
        if linked_part not in allowed:
            failures.append(f"{source}: target {target['name']} may not link "
                            f"{linked['name']} ({linked_part})")

for failure in failures:
    print(failure)
if failures:
    sys.exit(1)
print("layers: every part includes and links only what lies below it")
EOF
