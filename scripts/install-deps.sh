#!/usr/bin/env bash
# Installs the Debian 12 packages that TELVARO needs to build, test and run,
# and only those that are missing. Works as root, and through sudo otherwise.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  qt6-base-dev libgl-dev
  libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev
  jq xvfb xauth
  python3
  openbox xdotool x11-utils dbus at-spi2-core python3-pyatspi
  fonts-liberation2 fonts-comic-neue
  qt6ct poppler-utils
  clang libclang-rt-14-dev clang-format-14
  dpkg-dev
  librsvg2-bin lintian appstream desktop-file-utils
)

missing=()
for pkg in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  if [[ "$status" != "install ok installed" ]]; then
    missing+=("$pkg")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  echo "install-deps: missing packages (${missing[*]}) and neither root nor sudo" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
