#!/usr/bin/env bash
# Makes (or reuses) a minimal Debian root with an ordinary X desktop's
# libraries and nothing of what a release carries, for running a release on a
# system that was never set up for it:
#   tests/foreign/make_root.sh SUITE      (bookworm or trixie)
# prints the root's folder. The package source is this machine's own apt
# source, read from its apt configuration. Roots are kept in
# $FOREIGN_ROOTS (default /var/cache/installer-foreign-roots)/SUITE/root and
# made again when the package list below changes: its hash is kept beside the
# root. Exit 77 when debootstrap cannot reach the package source.
set -euo pipefail

suite=${1:?usage: $0 SUITE}
cache=${FOREIGN_ROOTS:-/var/cache/installer-foreign-roots}/$suite

# What an ordinary X desktop has: the X11 and xcb client libraries, the GL
# stack, fontconfig with one font, freetype, harfbuzz, GLib and D-Bus, and
# the tools that run and drive a session (a virtual X server, a window
# manager, xdotool, xprop, xwininfo and xev, ps). The libxcb protocol libraries
# are those that the carried Qt xcb platform needs and
# release/host_libraries.txt leaves to the desktop; xkbcommon and xcb-util's
# helpers are carried, so they are not asked for here.
desktop_packages() { # SUITE
  local glib=libglib2.0-0
  [ "$1" = bookworm ] || glib=libglib2.0-0t64
  echo libx11-6 libx11-xcb1 libxcb1 libxcb-randr0 libxcb-render0 libxcb-shape0 \
    libxcb-shm0 libxcb-sync1 libxcb-xfixes0 libxcb-xkb1 libsm6 libice6 \
    libgl1 libegl1 libfontconfig1 fonts-dejavu-core libfreetype6 \
    libharfbuzz0b "$glib" libdbus-1-3 \
    xvfb openbox xdotool x11-utils procps
}

# What the desktop must not have, so that the release shows it carries them:
# GL's libOpenGL (libopengl0), Qt, the UnRAR library and the program's fonts.
forbidden_packages='^(libopengl0|libqt6.*|qt6-.*|libunrar.*|unrar.*|fonts-liberation2?|fonts-terminus.*|xfonts-terminus.*)$'

# The packages with which the root was made, and the user that runs the
# desktop in it; a change here makes the root again.
recipe() { # SUITE
  echo "suite $1"
  echo "packages $(desktop_packages "$1")"
  echo "forbidden $forbidden_packages"
  echo "user user 1000"
}

# This machine's apt source for its own release, as "URI KEYRING" (KEYRING
# "-" when apt names no key file): the deb822 files first, then sources.list.
apt_source() {
  local codename
  # shellcheck disable=SC1091
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  { deb822_sources "$codename"; sources_list "$codename"; } | head -n 1
}

deb822_sources() { # CODENAME
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk -v codename="$1" '
      function stanza() {
        if (deb && uri != "" && (codename == "" || (suites " ") ~ (" " codename " ")))
          print uri, (key ~ /^\// ? key : "-")
        deb = 0; uri = ""; suites = ""; key = ""
      }
      /^[[:space:]]*$/ { stanza(); next }
      /^Types:/ { deb = ($0 ~ /[[:space:]]deb([[:space:]]|$)/) }
      /^URIs:/ { uri = $2 }
      /^Suites:/ { suites = substr($0, 8) }
      /^Signed-By:/ { key = $2 }
      END { stanza() }' "$file"
  done
}

sources_list() { # CODENAME
  [ -f /etc/apt/sources.list ] || return 0
  sed -E 's/\[[^]]*\]//' /etc/apt/sources.list |
    awk -v codename="$1" '$1 == "deb" && (codename == "" || $3 == codename) { print $2, "-" }'
}

skip() {
  echo "SKIP: $*" >&2
  exit 77
}

# Debootstrap's own failures to download, as opposed to anything else.
unreachable() { # LOG
  grep -Eq "Failed getting release file|Couldn't download|Failed to (fetch|download)|Connection refused|unable to resolve|Temporary failure in name resolution|No route to host|Network is unreachable" "$1"
}

bootstrap() { # SUITE TARGET URI KEYRING LOG
  local suite=$1 target=$2 uri=$3 keyring=$4 log=$5 options=()
  [ "$keyring" = - ] || options+=(--keyring="$keyring")
  if ! debootstrap --variant=minbase --include="$(desktop_packages "$suite" | tr ' ' ,)" \
      "${options[@]}" "$suite" "$target" "$uri" >"$log" 2>&1; then
    rm -rf "$target"
    unreachable "$log" && skip "debootstrap cannot reach $uri for $suite: $(grep -E '^E:|W:' "$log" | tail -n 2 | tr '\n' ' ')"
    echo "make_root: debootstrap $suite failed:" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
}

check_forbidden() { # TARGET
  local present
  # shellcheck disable=SC2016 # dpkg-query's own fields
  present=$(chroot "$1" dpkg-query -W -f '${Package} ${db:Status-Status}\n' |
    awk '$2 == "installed" { print $1 }' | grep -E "$forbidden_packages" || true)
  if [ -n "$present" ]; then
    echo "make_root: the root holds what it must not: $(echo "$present" | tr '\n' ' ')" >&2
    exit 1
  fi
}

make_root() { # SUITE
  local suite=$1 source uri keyring target="$cache/root.new" started
  command -v debootstrap >/dev/null || skip "debootstrap is not installed"
  source=$(apt_source)
  [ -n "$source" ] || skip "no apt source in this machine's apt configuration"
  read -r uri keyring <<<"$source"
  started=$(date +%s)
  rm -rf "$target" "$cache/root"
  mkdir -p "$cache"
  bootstrap "$suite" "$target" "$uri" "$keyring" "$cache/debootstrap.log"
  check_forbidden "$target"
  chroot "$target" useradd --create-home --uid 1000 --user-group --shell /bin/sh user
  rm -f "$target"/var/cache/apt/archives/*.deb
  mv "$target" "$cache/root"
  recipe "$suite" | sha256sum | cut -d' ' -f1 >"$cache/recipe.sha256"
  echo "make_root: $suite root made in $(( $(date +%s) - started )) s" >&2
}

# Tests hold this lock shared while they use the root (release_in_root.sh).
mkdir -p "$cache"
exec 9>>"$cache/lock"
flock 9
if [ ! -d "$cache/root" ] || [ ! -f "$cache/recipe.sha256" ] ||
   [ "$(cat "$cache/recipe.sha256")" != "$(recipe "$suite" | sha256sum | cut -d' ' -f1)" ]; then
  make_root "$suite"
fi
echo "$cache/root"
