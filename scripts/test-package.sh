#!/usr/bin/env bash
# The package as a distribution builds it, from nothing in build/:
#   1. copies the tree's files (tracked and new, nothing ignored) and, into
#      the directories a built tree has, a file that must stay out; builds
#      the source package and the binaries from it with dpkg-buildpackage,
#      under a French locale (LANG alone), its tests run by dh_auto_test on
#      the offscreen platform; checks the source package holds exactly the
#      tree's files;
#   2. checks lintian on the .changes (source and binaries, every tag down
#      to pedantic and experimental: only overridden ones may remain), what
#      the package holds, the AppStream and desktop-entry validators, and
#      that no compiler or linker flag came twice;
#   3. installs the package, runs debian/tests/ against the installed
#      programs, purges it and checks nothing of it is left;
#   4. builds the binaries again from the source package in a clean chroot
#      that holds only build-essential and the Build-Depends of
#      debian/control (scripts/chroot-build.sh): another directory, user,
#      host name, umask, locale and time zone, no network, the tests run
#      there too; and
#      checks both builds gave the same bytes (diffoscope shows why when not).
#   scripts/test-package.sh            everything above, into build-package/
# TELVARO_JOBS sets the builds' parallelism (default: every CPU). Needs root
# (it installs and purges the package, and builds in a chroot).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
work=$repo/build-package
jobs=${TELVARO_JOBS:-$(nproc)}

steps_name=test-package
# shellcheck source=scripts/steps.sh
. "$repo/scripts/steps.sh"

version=$(dpkg-parsechangelog -l debian/changelog -S Version)
rm -rf "$work"
first=$work/first
source=$first/telvaro-$version
mkdir -p "$source"

# 1. The first build: the source package, then the binaries.
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do if [[ -e $file ]]; then printf '%s\0' "$file"; fi; done >"$work/files"
tar --null -T "$work/files" -cf - | tar -xf - -C "$source"
# What a tree that has been built and tested in holds besides its files.
planted=(build/bin/telvaro build-asan/CMakeCache.txt build-package/first/build.log
  obj-x86_64-linux-gnu-old/Makefile Testing/Temporary/LastTest.log
  tests/desktop/__pycache__/desktop_walk.pyc compile_commands.json)
for path in "${planted[@]}"; do
  mkdir -p "$source/$(dirname "$path")"
  echo "left from a build" >"$source/$path"
done
(cd "$source" && dpkg-checkbuilddeps) ||
  fail "build dependencies are missing: scripts/install-deps.sh installs them"
locale -a | grep -qix 'fr_CH.utf-\?8' ||
  fail "the fr_CH.UTF-8 locale is missing: scripts/install-deps.sh test makes it"
start=$SECONDS
# LANG alone picks the locale, as on a user's desktop.
mapfile -t locale_variables < <(compgen -e | grep -E '^(LC_[A-Z]+|LANGUAGE)$' || true)
(cd "$source" && logged "$first/build.log" env "${locale_variables[@]/#/--unset=}" LANG=fr_CH.UTF-8 \
  DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc)
{ grep -E '^[0-9]+% tests passed' "$first/build.log" || true; } | sed 's/^/test-package: /'
echo "test-package: built the source package and $(cd "$first" && echo *.deb) in $(elapsed $start)"
deb=$first/telvaro_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb
[[ -f $deb ]] || fail "dpkg-buildpackage wrote no $(basename "$deb")"

# The source package holds the tree's files, but for those dpkg-source always
# leaves out (.gitignore), and nothing a build left.
tar -tf "$first/telvaro_$version.tar.xz" | sed -e '/\/$/d' -e "s|^telvaro-$version/||" | sort >"$work/source-files"
tr '\0' '\n' <"$work/files" | grep -Ev '(^|/)\.git[a-z]*$' | sort >"$work/tree-files"
diff -u "$work/tree-files" "$work/source-files" >"$work/source-files.diff" || {
  cat "$work/source-files.diff" >&2
  fail "the source package's files differ from the tree's (- missing, + extra)"
}
echo "test-package: the source package holds the tree's $(wc -l <"$work/tree-files") files and nothing left by a build"

# 2. What a distribution checks in it.
start=$SECONDS
if ! lintian -EvIL +pedantic --fail-on error,warning,info,pedantic,experimental \
  "$first"/telvaro_"${version}"_*.changes >"$work/lintian.log" 2>&1; then
  grep -v '^N:' "$work/lintian.log" >&2
  fail "lintian shows the tags above (mend them, or override with a reason)"
fi
echo "test-package: lintian -EvIL +pedantic on the .changes: no tag ($(elapsed $start))"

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
  /usr/share/lintian/overrides/telvaro
)
for size in 16 32 48 64 128 256; do
  required+=("/usr/share/icons/hicolor/${size}x${size}/apps/telvaro.png")
done
for path in "${required[@]}"; do
  grep -qxF "$path" "$work/contents" || fail "the package lacks $path"
done
echo "test-package: the package holds all ${#required[@]} required files"

root=$work/root
dpkg-deb -x "$deb" "$root"
metainfo=$root/usr/share/metainfo/invalid.telvaro.Telvaro.metainfo.xml
desktop=$root/usr/share/applications/invalid.telvaro.Telvaro.desktop
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "appstreamcli rejects the metainfo file"; }
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
grep -qx 'StartupWMClass=telvaro' "$desktop" || fail "the desktop entry lacks StartupWMClass=telvaro"
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)
[[ $newest == "$version" ]] || fail "the metainfo's newest release is $newest, the package $version"
echo "test-package: AppStream and the desktop entry validate; the newest release is $version"
for page in "$root"/usr/share/man/man1/*.1.gz; do
  heading=$(zcat "$page" | sed -n 1p)  # all read: head would end zcat with SIGPIPE
  [[ $heading == *" \"TELVARO $version\" "* ]] ||
    fail "$(basename "$page")'s footer does not name TELVARO $version: $heading"
done
echo "test-package: every man page's footer names TELVARO $version"

# Every flag comes from dpkg-buildflags once: none doubled by the project's
# own hardening or warnings, in the compile commands or the link lines.
python3 - "$source/obj-$(dpkg-architecture -qDEB_HOST_MULTIARCH)" <<'PY' || fail "a compile command or link line repeats a flag"
import collections, json, pathlib, shlex, sys
build = pathlib.Path(sys.argv[1])
commands = [(e["file"], e["command"]) for e in json.load(open(build / "compile_commands.json"))]
commands += [(str(p), p.read_text()) for p in build.rglob("link.txt")]
doubled = set()
for file, command in commands:
    words, flags = shlex.split(command), []
    for i, word in enumerate(words):
        if word in ("-isystem", "-iquote", "-include", "-o", "-c"):
            words[i + 1] = ""  # its value is no flag
        elif word.startswith("-") and not word.startswith("-I"):
            flags.append(word)
    doubled |= {f"{file}: {f}" for f, n in collections.Counter(flags).items() if n > 1}
for line in sorted(doubled):
    print(line, file=sys.stderr)
sys.exit(1 if doubled else 0)
PY
echo "test-package: no compile command repeats a flag"

# 3. Installed on this system, tested there, purged without a trace.
if dpkg-query -W -f='${Status}' telvaro 2>/dev/null | grep -qx 'install ok installed'; then
  fail "telvaro is already installed here; the test installs and purges its own"
fi
start=$SECONDS
export DEBIAN_FRONTEND=noninteractive
logged "$work/install.log" apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "$deb"
purge() { apt-get -o DPkg::Lock::Timeout=600 purge -y telvaro >"$work/purge.log" 2>&1; }
trap 'purge || true' EXIT
tests=$(sed -n 's/^Tests: *//p' debian/tests/control)
for name in $tests; do
  tmp=$work/autopkgtest/$name
  mkdir -p "$tmp"
  (cd "$work/autopkgtest" && AUTOPKGTEST_TMP=$tmp "$repo/debian/tests/$name") ||
    fail "the package test $name failed against the installed programs"
done
purge || { cat "$work/purge.log" >&2; fail "apt-get could not purge telvaro"; }
trap - EXIT
dpkg-query -W -f='${Status}' telvaro 2>/dev/null | grep -qx 'install ok installed' && fail "telvaro is still installed"
while IFS= read -r path; do
  [[ $path == */ ]] && continue
  [[ -e $path || -L $path ]] && fail "the purge left $path"
done <"$work/contents"
for dir in /usr/share/telvaro /usr/share/doc/telvaro; do
  [[ -e $dir ]] && fail "the purge left $dir"
done
echo "test-package: installed, passed debian/tests ($tests), purged without a trace ($(elapsed $start))"

# 4. The same bytes again: from the source package, in a clean chroot.
start=$SECONDS
second=$work/second-build-chroot
TELVARO_JOBS=$jobs "$repo/scripts/chroot-build.sh" "$first/telvaro_$version.dsc" "$second" |
  sed 's/^/test-package: /'
echo "test-package: built again in a clean chroot, tests run there ($(elapsed $start))"
differ=0
for built in "$first"/*.deb; do
  again=$second/$(basename "$built")
  [[ -f $again ]] || fail "the second build wrote no $(basename "$built")"
  if ! cmp -s "$built" "$again"; then
    differ=1
    diffoscope --text "$work/diffoscope-$(basename "$built").txt" "$built" "$again" >/dev/null || true
    head -n 60 "$work/diffoscope-$(basename "$built").txt" >&2
    echo "test-package: $(basename "$built") differs between the builds (diffoscope above)" >&2
  fi
done
((differ == 0)) || fail "the two builds gave different bytes"
echo "test-package: both builds gave the same bytes: $(cd "$first" && sha256sum ./*.deb | tr '\n' ' ')"
echo "test-package: passed"
