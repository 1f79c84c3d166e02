#!/usr/bin/env bash
# Installs what building, running and testing the installer need on Debian 12.
# Idempotent: does nothing when everything is already there.
set -euo pipefail

# The window managers the desktop tests run under besides openbox, the frame
# KWin draws on Plasma (Breeze), and a session bus for those that look for
# their desktop services on it (dbus-run-session).
window_managers=(xfwm4 metacity kwin-x11 kwin-style-breeze dbus-daemon)
# The accessibility bus and registry a screen reader reads the windows
# through, and the Python client the desktop tests read and press them with.
accessibility=(at-spi2-core python3-pyatspi)
# The desktop notification the program sends where it finds no display
# (libdbus's headers), and the test's notification server that never answers.
notifications=(libdbus-1-dev python3-dbus)
# ICU's package tools: the release carries ICU's data cut to what the program
# uses (release/trim_icu_data.sh).
icu_tools=(icu-devtools binutils)
# The media a release is copied through in the foreign tests
# (tests/foreign/copy_through_medium.sh), made and read as a user's copy
# meets them, without the kernel's drivers: an exFAT stick (mkfs.exfat and
# its FUSE driver), a FAT32 stick (mtools writes it, fusefat reads it), a
# disc with Joliet names only (xorriso burns the image, fuseiso reads it).
media=(exfatprogs exfat-fuse mtools fusefat xorriso fuseiso)

packages=(libunrar-dev unrar rar qt6-base-dev libgl-dev xvfb xdotool x11-apps
          imagemagick fonts-liberation fonts-terminus-otb cmake ninja-build g++
          libfreetype-dev libfontconfig-dev patchelf openbox zstd libxcb1-dev
          x11-utils x11-xserver-utils wmctrl debootstrap clang libclang-rt-14-dev "${window_managers[@]}"
          "${accessibility[@]}" "${notifications[@]}" "${icu_tools[@]}" "${media[@]}")

# One query for them all: the release and test scripts run this often.
# shellcheck disable=SC2016 # dpkg-query's own fields
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null \
  | awk '$NF == "installed" && $(NF - 1) == "ok" { print $1 }' || true)
declare -A is_installed
for p in $installed; do is_installed[$p]=1; done
missing=()
for p in "${packages[@]}"; do
  [ -n "${is_installed[$p]:-}" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# unrar, rar and libunrar live in Debian's non-free component: add it to the
# Components line of every existing Debian source entry that lacks it.
enable_non_free() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    grep -Eq '^Components:.*[[:space:]]non-free([[:space:]]|$)' "$f" && continue
    as_root sed -i -E '/^Components:/ s/$/ non-free/' "$f"
  done
  if [ -f /etc/apt/sources.list ]; then
    as_root sed -i -E '/^deb(-src)? .*debian/ { / non-free( |$)/! s/$/ non-free/ }' /etc/apt/sources.list
  fi
}

enable_non_free
export DEBIAN_FRONTEND=noninteractive
as_root apt-get update -qq
as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
