#!/usr/bin/env bash
# Installs the Debian 12 packages TELVARO needs, and only those missing. Works
# as root, and through sudo otherwise.
#   scripts/install-deps.sh run    to build and run the programs (scripts/run.sh)
#   scripts/install-deps.sh test   that and everything the test command uses
#                                  (the default)
#   scripts/install-deps.sh screenshots
#                                  what scripts/screenshots.sh needs: the
#                                  build with its test libraries, and Xvfb
# Adding a package, in one place:
#   - the build needs it: debian/control, Build-Depends (marked <!nocheck>
#     when only the unit tests need it);
#   - the installed programs need it beyond their libraries: debian/control,
#     the binary package's Depends or Recommends;
#   - only the test command, the benchmarks or the packaging checks use it:
#     test_tools below.
# Both lists are read from debian/control, so what this script installs and
# what the package declares cannot drift apart; dpkg-buildpackage (run by
# scripts/test-package.sh) refuses to build while a Build-Depends is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

purpose=${1:-test}
case $purpose in
  run | test | screenshots) ;;
  *) echo "usage: scripts/install-deps.sh [run|test|screenshots]" >&2; exit 2 ;;
esac

# The desktop and sanitizer tests, the fuzzers, the benchmarks and their
# peers, the format check, the package's build and checks, and the report's
# test in a real browser (rendered, printed to PDF, validated).
test_tools=(
  xvfb xauth openbox xdotool x11-utils dbus at-spi2-core python3 python3-pyatspi
  qt6ct poppler-utils orca
  clang libclang-rt-14-dev clang-format-14
  libbenchmark-dev jq sqlite3 time groff-base
  git lintian appstream desktop-file-utils diffoscope-minimal debootstrap locales iproute2
  chromium tidy python3-html5lib
  libreoffice-calc-nogui python3-openpyxl
)

# The package names of FIELD in every stanza of debian/control: the first of
# alternatives, without versions, architectures or profiles, substitution
# variables left out; with "run", also without those marked <!nocheck>.
control_packages() {
  local field=$1 mode=$2
  awk -v field="$field" '
    /^#/ { next }
    /^[^ \t]/ { on = (index($0, field ":") == 1); if (on) sub("^[^:]*:", "") }
    on { printf "%s ", $0 }
  ' debian/control | tr ',' '\n' | while IFS= read -r item; do
    [[ $item == *'${'* ]] && continue
    [[ $mode == run && $item == *'<!nocheck>'* ]] && continue
    item=${item%%|*}
    item=$(sed -e 's/([^)]*)//g' -e 's/\[[^]]*\]//g' -e 's/<[^>]*>//g' -e 's/:any//' <<<"$item" | xargs)
    [[ -z $item ]] && continue
    # The compatibility level is a virtual package of debhelper, which only
    # the package build needs.
    if [[ $item == debhelper-compat ]]; then
      [[ $mode == run ]] && continue
      item=debhelper
    fi
    echo "$item"
  done
}

packages=(build-essential)
mapfile -t -O ${#packages[@]} packages < <(control_packages Build-Depends "$purpose")
mapfile -t -O ${#packages[@]} packages < <(control_packages Depends "$purpose")
mapfile -t -O ${#packages[@]} packages < <(control_packages Recommends "$purpose")
if [[ $purpose == test ]]; then
  packages+=("${test_tools[@]}")
elif [[ $purpose == screenshots ]]; then
  packages+=(xvfb xauth)
fi

missing=()
for pkg in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  if [[ "$status" != "install ok installed" ]]; then
    missing+=("$pkg")
  fi
done

root() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    echo "install-deps: $1 needs root, and there is neither root nor sudo" >&2
    exit 1
  fi
}

if ((${#missing[@]} > 0)); then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  root apt-get update -q
  root apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The package's tests also run under a French locale (scripts/test-package.sh).
if [[ $purpose == test ]] && ! locale -a | grep -qix 'fr_CH.utf-\?8'; then
  echo "install-deps: making the fr_CH.UTF-8 locale"
  root localedef -i fr_CH -c -f UTF-8 fr_CH.UTF-8
fi
