#!/usr/bin/env bash
# The package as a distribution would take it: builds the .deb from a built
# tree with cpack, checks what it holds, runs lintian (no error, no warning)
# and the AppStream and desktop-entry validators, then runs the packaged
# telvaro-eval on a one-university database found through XDG_DATA_DIRS.
#   scripts/test-package.sh [build-directory]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

fail() {
  echo "test-package: FAILED: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
debs=("$work"/out/telvaro_*.deb)
[[ -f ${debs[0]} ]] || fail "cpack wrote no telvaro_*.deb"
deb=${debs[0]}
echo "test-package: built $(basename "$deb")"

# What a distribution requires in the package.
dpkg -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/contents"
required=(
  /usr/bin/telvaro /usr/bin/telvaro-eval /usr/bin/telvaro-makedb
  /usr/share/doc/telvaro/copyright /usr/share/doc/telvaro/changelog.gz
  /usr/share/doc/telvaro/README.md
  /usr/share/metainfo/invalid.telvaro.Telvaro.metainfo.xml
  /usr/share/applications/invalid.telvaro.Telvaro.desktop
  /usr/share/man/man1/telvaro.1.gz /usr/share/man/man1/telvaro-eval.1.gz
  /usr/share/man/man1/telvaro-makedb.1.gz
  /usr/share/icons/hicolor/scalable/apps/telvaro.svg
  /usr/share/telvaro/Uni.dat /usr/share/telvaro/telvaro.ini
)
for size in 16 32 48 64 128 256; do
  required+=("/usr/share/icons/hicolor/${size}x${size}/apps/telvaro.png")
done
for path in "${required[@]}"; do
  grep -qxF "$path" "$work/contents" || fail "the package lacks $path"
done
echo "test-package: the package holds all ${#required[@]} required files"

# lintian: infos are allowed, errors and warnings are not.
if ! lintian --fail-on error,warning --info "$deb" >"$work/lintian.log" 2>&1; then
  grep -v '^N:' "$work/lintian.log" >&2
  fail "lintian reports the errors or warnings above (or did not run)"
fi
echo "test-package: lintian: no error, no warning"

root=$work/root
dpkg-deb -x "$deb" "$root"
metainfo=$root/usr/share/metainfo/invalid.telvaro.Telvaro.metainfo.xml
desktop=$root/usr/share/applications/invalid.telvaro.Telvaro.desktop
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo file"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
grep -qx 'StartupWMClass=telvaro' "$desktop" || fail "the desktop entry lacks StartupWMClass=telvaro"

# The release the software centre shows is the one packaged.
version=$(dpkg-deb -f "$deb" Version)
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)
[[ $newest == "$version" ]] || fail "the metainfo's newest release is $newest, the package $version"
changelog_version=$(zcat "$root/usr/share/doc/telvaro/changelog.gz" | head -n 1 | sed 's/.*(\(.*\)).*/\1/')
[[ $changelog_version == "$version" ]] || fail "the changelog's newest entry is $changelog_version"

# The packaged telvaro-eval answers from a site-wide database: nothing in the
# user's data directory, one university under XDG_DATA_DIRS (after a
# directory that holds no telvaro data).
mkdir -p "$work/home" "$work/empty" "$work/site/telvaro"
cat >"$work/one.csv" <<'CSV'
University,reputationa,reputationr,Quantitative,Analytical,Acceptance,expenditureperfaculty
Lone Test University,3.0,3.0,600,600,0.9,200
CSV
"$root/usr/bin/telvaro-makedb" "$work/one.csv" "$work/site/telvaro/Uni.dat" >/dev/null ||
  fail "the packaged telvaro-makedb could not build the one-row database"
line='{"answers": {"gre": "Yes", "step1": ["90","96","72","5","60"], "step2": ["560","720","680","75","82","79",""], "step3": [10,10,10,10], "step4": {"projects": [null, 2], "yesno": ["Yes","No","No","Yes",null,"No"]}}}'
answer=$(printf '%s\n' "$line" |
  env HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_DATA_DIRS="$work/empty:$work/site" \
    "$root/usr/bin/telvaro-eval" --target safety) || fail "the packaged telvaro-eval failed"
universities=$(jq -c '[.matching.universities[].University]' <<<"$answer")
[[ $universities == '["Lone Test University"]' ]] ||
  fail "telvaro-eval did not answer from the site-wide database: $universities"
echo "test-package: the packaged telvaro-eval answers from XDG_DATA_DIRS"
echo "test-package: passed"
