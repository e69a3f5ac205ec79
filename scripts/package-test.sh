#!/usr/bin/env bash
# Builds the Debian package and tries it as a user would on a fresh Debian 12: a new root made by
# debootstrap from the same Debian mirror this machine uses (no other network), the package
# installed there with apt so that its dependencies resolve, the installed programs started with
# a fresh HOME, then the package removed and nothing of it left behind. Also validates the
# desktop entry and the AppStream metadata. Runs as root (debootstrap, mount, chroot).
#
# BUILD_DIR (default build-pkg) may name an existing build to package; KEEP_ROOT=1 keeps the
# Debian root for a look afterwards. Prints the time of each step.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)
step() { printf '\n== [%3ds] %s\n' $(($(date +%s) - started)) "$*"; }
fail() {
  echo "package-test: FAILED: $*" >&2
  exit 1
}
[ "$(id -u)" -eq 0 ] || fail "run as root: debootstrap, mount and chroot need it"

step "packages needed to build and check"
bash scripts/install-deps.sh

step "build"
build=${BUILD_DIR:-build-pkg}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRONA_TESTS=OFF \
    -DVELTRONA_BENCH=OFF -DVELTRONA_WERROR=${WERROR:-OFF} ${CMAKE_ARGS:-}
fi
cmake --build "$build" --parallel "$(nproc)"

step "desktop entry and AppStream metadata"
desktop-file-validate packaging/*.desktop
appstreamcli validate --no-net packaging/*.metainfo.xml

step "Debian package"
rm -f "$build"/veltrona_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/veltrona_*.deb)
dpkg-deb --info "$deb" | sed -n '/Depends:/p;/Installed-Size:/p'
has_gui=0
dpkg-deb --contents "$deb" | grep '\./usr/bin/veltrona$' >/dev/null && has_gui=1

# The Debian archive this machine installs from: the URI of its bookworm entry, and of its
# security entry when it has one (one-line .list files and deb822 .sources files).
mirror_of() { # suite
  {
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      awk -v s="$1" '$1 == "deb" { i = 2                      # skip the [ options ]
                                   if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
                                   if ($(i + 1) == s) print $i }'
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -e "$f" ] || continue
      awk -v s="$1" 'function flush() { if (types ~ /(^| )deb( |$)/ && enabled != "no")
                                          for (u in uris) for (t in suites) if (suites[t] == s) print uris[u];
                                        types = ""; enabled = ""; delete uris; delete suites }
                     /^[ \t]*$/ { flush(); next }
                     tolower($1) == "types:" { types = substr($0, index($0, ":") + 1) }
                     tolower($1) == "enabled:" { enabled = tolower($2) }
                     tolower($1) == "uris:" { for (i = 2; i <= NF; i++) uris[i] = $i }
                     tolower($1) == "suites:" { for (i = 2; i <= NF; i++) suites[i] = $i }
                     END { flush() }' "$f"
    done
  } | head -n 1
}
mirror=$(mirror_of bookworm)
security=$(mirror_of bookworm-security)
[ -n "$mirror" ] || mirror=http://deb.debian.org/debian
echo "mirror: $mirror${security:+, security: $security}"

root=$(mktemp -d /tmp/veltrona-pkgtest.XXXXXX)
chmod 755 "$root" # it becomes "/" for a user who is not root
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  if [ "${KEEP_ROOT:-0}" = 1 ]; then echo "Debian root kept in $root"; else rm -rf "$root"; fi
  rm -f "$root".*
}
trap cleanup EXIT
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
  DEBIAN_FRONTEND=noninteractive "$@"; }

step "fresh Debian 12 root (debootstrap, minbase)"
# In two stages, so that dpkg in the second need not sync every file it unpacks: this root is
# thrown away, and the syncs are most of the time otherwise.
debootstrap --foreign --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
  { tail -20 "$root.debootstrap.log"; fail "debootstrap"; }
mkdir -p "$root/etc/dpkg/dpkg.cfg.d"
echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/unsafe-io"
chroot "$root" /debootstrap/debootstrap --second-stage >>"$root.debootstrap.log" 2>&1 ||
  { tail -20 "$root.debootstrap.log"; fail "debootstrap, second stage"; }
rm -f "$root.debootstrap.log"
{
  echo "deb $mirror bookworm main"
  echo "deb $mirror bookworm-updates main"
  [ -z "$security" ] || echo "deb $security bookworm-security main"
} >"$root/etc/apt/sources.list"
echo 'Acquire::Languages "none"; Dpkg::Use-Pty "0";' >"$root/etc/apt/apt.conf.d/quiet-test"
# No services start in a chroot.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
mount -t proc proc "$root/proc"
in_root apt-get update -qq

# Every path of the root before the package (user data, caches and package state left out),
# to compare with what is there after the removal.
snapshot() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./tmp \
    -o -path ./run -o -path ./home -o -path ./root -o -path ./var/cache -o -path ./var/log \
    -o -path ./var/lib/apt -o -path ./var/lib/dpkg -o -path ./var/tmp \) -prune -o -print |
    sed 's|^\.||' | sort)
}
# The user who will start the programs, made before the snapshot (useradd leaves backups).
in_root useradd --create-home --home-dir /home/guard guard
uid=$(in_root id -u guard)
snapshot >"$root.before"

step "apt install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
# Dependencies only: what the package recommends (a desktop's document opener) is the
# desktop's business and would only make the test slower.
in_root apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$deb")" >/dev/null
in_root dpkg -L veltrona | sort >"$root.owned"
echo "$(wc -l <"$root.owned") paths owned by the package"

step "installed files validate"
desktop-file-validate "$root"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
for f in English.lng Veltrona.ini Install.pdf Basic.pdf Advanced.pdf overhelp.pdf listhelp.pdf \
  downhelp.pdf Veltrona.html; do
  [ -s "$root/usr/share/veltrona/$f" ] || fail "/usr/share/veltrona/$f not installed"
done

step "installed programs run as a new user with a fresh HOME"
as_user() { chroot --userspec="$uid:$uid" "$root" /usr/bin/env -i PATH=/usr/bin:/bin \
  HOME=/home/guard LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$@"; }
version=$(as_user veltrona-cli --version) || fail "veltrona-cli --version"
echo "veltrona-cli --version: $version"
# The shipped demo, stored and reported by the installed command-line program.
as_user sh -c 'cp -r /usr/share/veltrona/demo ~/demo && cp /usr/share/veltrona/English.lng ~/demo/'
as_user veltrona-cli -C /home/guard/demo store Raw.txt 2>&1 | tail -3
ls "$root"/home/guard/demo/*/*.pdf >/dev/null 2>&1 || fail "veltrona-cli store wrote no PDF report"

if [ "$has_gui" = 1 ] && ! as_user veltrona --help 2>&1 | grep -- --quit-after-start >/dev/null; then
  echo "the window program has no --quit-after-start yet: its start is not tried"
  has_gui=0
fi
if [ "$has_gui" = 1 ]; then
  # As the menu entry starts it, quitting by itself once start-up is complete. A site made
  # beforehand spares the first-site prompt, which nobody answers here.
  as_user mkdir -p /home/guard/Veltrona/Office
  as_user timeout 120 veltrona --user-dir --quit-after-start ||
    fail "veltrona --user-dir --quit-after-start exited with $?"
  for f in $(cd "$root/usr/share/veltrona" && find . -maxdepth 1 -type f -printf '%f\n'); do
    cmp -s "$root/usr/share/veltrona/$f" "$root/home/guard/Veltrona/$f" ||
      fail "~/Veltrona/$f missing or not the installed copy"
  done
  [ -f "$root/home/guard/Veltrona/Office/checkpt.lst" ] || fail "start-up did not complete"
  echo "~/Veltrona filled: $(ls "$root/home/guard/Veltrona" | tr '\n' ' ')"
else
  echo "the package holds no window program yet: its start is not tried"
fi

step "apt purge veltrona, then its dependencies"
in_root apt-get purge -y -qq veltrona >/dev/null
left=$(while read -r p; do
  [ -e "$root$p" ] || [ -L "$root$p" ] || continue
  # A folder stays when other packages still have files in it.
  if [ -d "$root$p" ] && [ ! -L "$root$p" ] && in_root dpkg -S "$p" >/dev/null 2>&1; then continue; fi
  echo "$p"
done <"$root.owned")
[ -z "$left" ] || fail "left behind after removal: $left"
in_root apt-get autoremove --purge -y -qq >/dev/null
snapshot >"$root.after"
if ! diff "$root.before" "$root.after" >"$root.diff"; then
  cat "$root.diff"
  fail "the root differs from before the installation"
fi
rm -f "$root.before" "$root.after" "$root.diff" "$root.owned"
echo "nothing left: the root is as before the installation"

step "package test passed"
