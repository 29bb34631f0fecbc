#!/usr/bin/env bash
# Builds the binary packages of a source package as Debian's build daemons
# do: in a clean chroot of this system's release that holds build-essential
# and nothing else until the package's own debian/control brings in its
# Build-Depends, as a user that is not root, without a network, in another
# directory, host name, locale, time zone and umask, its tests run by
# dh_auto_test.
#   scripts/chroot-build.sh DSC OUTDIR
# OUTDIR gets the .debs, the .buildinfo and .changes, and the logs. The base
# system (debootstrap --variant=buildd, from the mirror apt uses here, brought
# up to date with the same suites) is kept as a tarball in
# TELVARO_CHROOT_CACHE (default /var/cache/telvaro-chroot) and made again
# whenever it is missing or apt's sources change; every build starts from a
# fresh copy of it. TELVARO_JOBS sets the build's parallelism (default:
# every CPU). Needs root (debootstrap, chroot, mount namespaces).
set -euo pipefail

usage() {
  echo "usage: scripts/chroot-build.sh DSC OUTDIR" >&2
  exit 2
}
(($# == 2)) || usage
dsc=$(realpath "$1")
out=$2
[[ -f $dsc && $dsc == *.dsc ]] || usage
jobs=${TELVARO_JOBS:-$(nproc)}
cache=${TELVARO_CHROOT_CACHE:-/var/cache/telvaro-chroot}

steps_name=chroot-build
# shellcheck source=scripts/steps.sh
. "$(dirname "${BASH_SOURCE[0]}")/steps.sh"

[[ $(id -u) -eq 0 ]] || fail "needs root, for debootstrap, chroot and its mounts"
command -v debootstrap >/dev/null || fail "debootstrap is not installed (scripts/install-deps.sh test)"
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[[ -n $codename ]] || fail "/etc/os-release names no release codename"
arch=$(dpkg --print-architecture)

# The release's suites as apt here has them (bookworm, bookworm-updates,
# bookworm-security), one sources line each; the release itself gives the
# mirror debootstrap starts from.
sources=$(apt-get indextargets --format '$(TARGET_OF) $(IDENTIFIER) $(REPO_URI) $(RELEASE) $(COMPONENT)' |
  awk -v release="$codename" '$1 == "deb" && $2 == "Packages" && ($4 == release || index($4, release "-") == 1) {
      key = $3 " " $4
      if (!(key in seen)) { order[++n] = key; seen[key] = "" }
      if (index(" " seen[key] " ", " " $5 " ") == 0) seen[key] = seen[key] " " $5
    }
    END { for (i = 1; i <= n; i++) print "deb " order[i] seen[order[i]] }')
mirror=$(awk -v release="$codename" '$3 == release { print $2; exit }' <<<"$sources")
[[ -n $mirror ]] || fail "apt has no source for $codename here, so there is no mirror to start from"
# A snapshot mirror's Release files are past their date; take apt's view of it.
valid_until=$(apt-config dump Acquire::Check-Valid-Until | sed -n 's/^Acquire::Check-Valid-Until "\(.*\)";$/\1/p')

base_key=$(printf '%s\n' "$codename" "$arch" "$sources" "${valid_until:-}" | sha256sum | cut -c1-16)
base=$cache/$codename-$arch-buildd-$base_key.tar

# Runs a command in the chroot at $1 with /proc and /dev inside a mount
# namespace of its own, so nothing stays mounted when it ends (nor when it
# is killed). With "offline", the namespace has no network but loopback, and
# a host name of its own.
in_chroot() {
  local root=$1 network=$2
  shift 2
  local unshare=(unshare --mount --propagation private --fork)
  [[ $network == offline ]] && unshare+=(--net --uts)
  "${unshare[@]}" /bin/sh -euc '
    root=$1 network=$2
    shift 2
    if [ "$network" = offline ]; then
      ip link set lo up
      hostname telvaro-chroot-build
    fi
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    exec chroot "$@"
  ' in_chroot "$root" "$network" "$@"
}
apt_env=(env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8)

make_base() {
  local tmp
  mkdir -p "$cache"
  tmp=$(mktemp -d "$cache/new-XXXXXX")
  # This runs in a subshell of its own: a failure removes the half-made base.
  trap 'rm -rf --one-file-system "$tmp"' EXIT
  local root=$tmp/root
  echo "chroot-build: making the $codename base from $mirror (kept in $base)"
  logged "$tmp/debootstrap.log" debootstrap --variant=buildd --arch="$arch" "$codename" "$root" "$mirror"
  printf '%s\n' "$sources" >"$root/etc/apt/sources.list"
  if [[ -n ${valid_until:-} ]]; then
    echo "Acquire::Check-Valid-Until \"$valid_until\";" >"$root/etc/apt/apt.conf.d/50check-valid-until"
  fi
  echo 'APT::Install-Recommends "false";' >"$root/etc/apt/apt.conf.d/50no-recommends"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  logged "$tmp/upgrade.log" in_chroot "$root" online "$root" "${apt_env[@]}" sh -c \
    'apt-get update -q && apt-get dist-upgrade -y -q && apt-get clean'
  rm -rf "$root"/var/lib/apt/lists/* "$root"/var/cache/apt/*.bin
  tar --numeric-owner -C "$root" -cf "$tmp/base.tar" .
  mv "$tmp/base.tar" "$base"
  # Older bases of the same release are no use any more.
  find "$cache" -maxdepth 1 -name "$codename-$arch-buildd-*.tar" ! -name "$(basename "$base")" -delete
}

mkdir -p "$out"
out=$(realpath "$out")
start=$SECONDS
(
  flock 9
  [[ -f $base ]] || make_base
) 9>"$cache.lock"
echo "chroot-build: the $codename base is ready ($(elapsed $start))"

root=$out/chroot
rm -rf --one-file-system "$root"
mkdir -p "$root"
tar --numeric-owner -C "$root" -xf "$base"
cp /etc/resolv.conf "$root/etc/resolv.conf"

# A build user of its own, with a home that is also the build's directory.
uid=2027
echo "builder:x:$uid:$uid:package builder:/build:/bin/sh" >>"$root/etc/passwd"
echo "builder:x:$uid:" >>"$root/etc/group"
mkdir -p "$root/build"
# The .dsc and the files it lists, which lie beside it.
cp "$dsc" "$root/build/"
sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]* [0-9]* //p' "$dsc" | while IFS= read -r file; do
  cp "$(dirname "$dsc")/$file" "$root/build/"
done
chown -R "$uid:$uid" "$root/build"
name=$(basename "$dsc")
in_build=(env -i PATH=/usr/bin:/bin HOME=/build LC_ALL=C.UTF-8 LANGUAGE=C
  TZ=Pacific/Kiritimati DEB_BUILD_OPTIONS="parallel=$jobs")
logged "$out/extract.log" chroot --userspec="$uid:$uid" "$root" "${in_build[@]}" \
  dpkg-source -x "/build/$name" /build/src

# The Build-Depends the unpacked debian/control declares, and nothing else.
start=$SECONDS
logged "$out/build-deps.log" in_chroot "$root" online "$root" "${apt_env[@]}" sh -c \
  'apt-get update -q && apt-get build-dep -y -q /build/src && apt-get clean'
echo "chroot-build: installed the Build-Depends of debian/control ($(elapsed $start))"

start=$SECONDS
logged "$out/build.log" in_chroot "$root" offline --userspec="$uid:$uid" "$root" \
  "${in_build[@]}" sh -c 'cd /build/src && umask 0007 && dpkg-buildpackage -us -uc -b'
{ grep -E '^[0-9]+% tests passed' "$out/build.log" || true; } | sed 's/^/chroot-build: /'
find "$root/build" -maxdepth 1 -type f \( -name '*.deb' -o -name '*.buildinfo' -o -name '*.changes' \) \
  -exec cp {} "$out/" \;
echo "chroot-build: built $(cd "$out" && echo *.deb) offline as an unprivileged user ($(elapsed $start))"
# A failed build leaves its chroot for a look inside; a good one is removed.
rm -rf --one-file-system "$root"
