# shellcheck shell=bash
# Shared by the foreign tests: the check that a running release loaded no
# library from outside itself but the desktop's own. Sourced after
# tests/desktop/lib.sh (desktop_fail); needs readelf.
#
# A library mapped from outside the release passes when its name matches
# release/host_libraries.txt, or when nothing of the release needs it and a
# passing desktop library does: the release leaves those libraries to the
# desktop with whatever they bring (libXdmcp its libbsd, GLib its PCRE), as
# the release's own dependency walk stops at them. Anything else is a library
# the release needs and neither carries nor may leave to the desktop, or one
# loaded by name from outside, and fails the check.

# The files of the shared libraries PID maps, as paths inside ROOT. The
# kernel writes them as the reader sees them, so ROOT is taken off the front.
# A copy off a FAT stick may hold a library's name in capitals.
mapped_library_paths() { # ROOT PID
  local root
  root=$(realpath "$1")
  awk 'NF == 6 && tolower($6) ~ /\.so(\.[0-9]+)*$/ { print $6 }' "/proc/$2/maps" | sort -u |
    while read -r path; do
      echo "${path#"$root"}"
    done
}

elf_soname() { # FILE
  readelf -d "$1" | sed -n 's/.*(SONAME).*\[\(.*\)\]$/\1/p'
}

elf_needed() { # FILE
  readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'
}

# Fails the test unless every library PID maps is carried in RELEASE (a path
# inside ROOT) or passes as the desktop's, as above. Prints what it found.
check_mapped_libraries() { # ROOT PID RELEASE HOST_LIBRARIES_TXT
  local root=$1 pid=$2 release=$3 patterns path name
  patterns=$(grep -Ev '^[[:space:]]*(#|$)' "$4")
  local -a carried=() host=()
  local -A host_soname=() release_needs=()
  while read -r name; do release_needs[$name]=1; done < <(elf_needed "$root$release/.installer/installer")
  while read -r path; do
    if [[ $path == "$release"/* ]]; then
      carried+=("${path#"$release"/}")
      while read -r name; do release_needs[$name]=1; done < <(elf_needed "$root$path")
    else
      host+=("$path")
      name=$(elf_soname "$root$path")
      host_soname[$path]=${name:-${path##*/}}
    fi
  done < <(mapped_library_paths "$root" "$pid")

  local library
  for library in libQt6Core.so libunrar.so libqxcb.so; do
    # Not a pipe into grep -q: under pipefail, grep leaving early fails the
    # writer with SIGPIPE.
    grep -qi "/$library" <<<"$(printf '%s\n' "${carried[@]}")" \
      || desktop_fail "the installer did not load $library from the release"
  done

  # The listed ones, then whatever only passing ones need, until none joins.
  local -A passed=() needs=()
  local -a listed=() brought=() offending=()
  for path in "${host[@]}"; do
    name=${host_soname[$path]}
    if grep -Eq "$patterns" <<<"$name" || grep -Eq "$patterns" <<<"${path##*/}"; then
      passed[$path]=1
      listed+=("$name")
      while read -r library; do needs[$library]=1; done < <(elf_needed "$root$path")
    fi
  done
  local joined=1
  while [ "$joined" -eq 1 ]; do
    joined=0
    for path in "${host[@]}"; do
      name=${host_soname[$path]}
      if [ -n "${passed[$path]:-}" ] || [ -z "${needs[$name]:-}" ] || [ -n "${release_needs[$name]:-}" ]; then
        continue
      fi
      passed[$path]=1
      brought+=("$name")
      joined=1
      while read -r library; do needs[$library]=1; done < <(elf_needed "$root$path")
    done
  done
  for path in "${host[@]}"; do
    [ -n "${passed[$path]:-}" ] && continue
    name=${host_soname[$path]}
    if [ -n "${release_needs[$name]:-}" ]; then
      offending+=("$path (the release needs $name and does not carry it)")
    else
      offending+=("$path (no desktop library of release/host_libraries.txt needs it)")
    fi
  done
  [ ${#offending[@]} -eq 0 ] \
    || desktop_fail "the installer loaded from outside the release: $(printf '%s; ' "${offending[@]}")"
  echo "ok: libraries mapped: ${#carried[@]} from the release, ${#listed[@]} of the desktop's listed in" \
    "host_libraries.txt, ${#brought[@]} that only those need (${brought[*]:-none})"
}
