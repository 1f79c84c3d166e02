#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# A user's copy of a release folder that went through a medium keeping no
# symbolic link, made the way users make it, and whether it is still the
# release. To be started by release_in_root.sh in a private mount namespace,
# as root:
#   unshare -m --propagation private bash copy_through_medium.sh KIND RELEASE COPY
# KIND is how the release travels:
#   links-dropped  a copy that leaves links out, as a zip made elsewhere or a
#                  file manager that skips them
#   exfat          a stick formatted by mkfs.exfat, filled and read through
#                  the exFAT FUSE driver
#   fat32          a FAT32 stick made and filled by mtools (as Windows writes
#                  one: mcopy follows links), read through fusefat
#   joliet         a disc with Joliet names and no Rock Ridge (xorriso), read
#                  through fuseiso
# The copy is taken off the medium into COPY with a plain `cp -r`, made the user's own (write permission,
# and the execute bit on the two programs where the medium lost it, as a user
# restores it), and what the medium did to links, names, modes and sizes is
# printed. Exit status: 0 COPY holds every file of RELEASE under its name
# (through fusefat: equal but for case)
# with its bytes and nothing else, 3 it does not (the differences printed),
# 77 a tool or FUSE is missing here, 1 a step failed.
source "$(dirname "$0")/../desktop/lib.sh"
KIND=$1
RELEASE=$2
COPY=$3

[ "$(readlink /proc/self/ns/mnt)" != "$(readlink /proc/1/ns/mnt)" ] \
  || desktop_fail "not in a private mount namespace"

MEDIUM=$DESKTOP_WORK/medium
mkdir "$MEDIUM"
# The medium is let go of however the script ends.
LOOP_DEVICE=
# shellcheck disable=SC2317 # run by the trap below
let_go_of_medium() {
  if mountpoint -q "$MEDIUM"; then umount "$MEDIUM" || true; fi
  [ -z "$LOOP_DEVICE" ] || losetup -d "$LOOP_DEVICE" || true
  desktop_cleanup
}
trap let_go_of_medium EXIT

need_fuse() {
  [ -c /dev/fuse ] || desktop_skip "no /dev/fuse here"
}

# Room for the release and the file system's own tables.
image_megabytes() {
  echo $(( $(du -sbL "$RELEASE" | cut -f1) * 5 / 4 / 1048576 + 48 ))
}

# How the medium's reader shows the release's programs and a library, as a
# file manager would show them.
show_modes() { # READER FOLDER
  local file
  for file in installer .installer/installer .installer/libraries/libQt6Core.so.6; do
    if [ -e "$2/$file" ]; then
      echo "medium: $1 shows $(stat -c '%A' "$2/$file") $file"
    else
      echo "medium: $1 shows no $file"
    fi
  done
}

# A folder copied onto a medium as a user's `cp -r` does: what the medium
# refuses (a link) is named, and the rest is copied.
fill() { # MOUNT_POINT
  local refused
  if ! refused=$(cp -r "$RELEASE" "$1/release" 2>&1); then
    echo "medium: the copy onto it refused $(grep -c . <<<"$refused") entries, e.g. $(head -n 1 <<<"$refused")"
  fi
}

copy_links_dropped() {
  cp -a "$RELEASE" "$COPY"
  echo "medium: $(find "$COPY" -type l | wc -l) links left out"
  find "$COPY" -type l -delete
}

exfat_mount() { # [OPTION...] DEVICE
  local log=$DESKTOP_WORK/exfat.log
  mount.exfat-fuse "$@" "$MEDIUM" >"$log" 2>&1 || desktop_fail "mount.exfat-fuse $* failed: $(cat "$log")"
}

copy_exfat() {
  desktop_need mkfs.exfat mount.exfat-fuse losetup
  need_fuse
  local image=$DESKTOP_WORK/stick.img loop
  truncate -s "$(image_megabytes)M" "$image"
  mkfs.exfat -L RELEASE "$image" >/dev/null
  # The driver mounts block devices only when run as root.
  loop=$(losetup --find --show "$image" 2>&1) || desktop_skip "no loop device here: $loop"
  LOOP_DEVICE=$loop
  exfat_mount "$loop"
  fill "$MEDIUM"
  # The driver's block-device mount writes everything back before umount
  # returns.
  umount "$MEDIUM"
  exfat_mount -o ro "$loop"
  show_modes exfat-fuse "$MEDIUM/release"
  cp -r "$MEDIUM/release" "$COPY"
  umount "$MEDIUM"
}

# mtools stores a name that fits 8.3 in one case as a short name with
# Windows NT's case flags, as Windows itself does. fusefat ignores the flags
# and lists such names in capitals (`install.ini` as `INSTALL.INI`,
# `libqxcb.so` as `LIBQXCB.SO`), as every reader does on a stick written by a
# tool that sets no flags; a user's `cp -r` carries the capitals over, and the
# program finds its files in any case. fusefat gives no file the execute bit
# for others, and mtools writes none.
copy_fat32() {
  desktop_need mformat mcopy fusefat
  need_fuse
  local image=$DESKTOP_WORK/stick.img
  # No volume label: fusefat lists it as an empty file.
  truncate -s "$(image_megabytes)M" "$image"
  mformat -i "$image" -F :: || desktop_fail "mformat -F failed"
  MTOOLS_SKIP_CHECK=1 mcopy -s -i "$image" "$RELEASE" ::/release || desktop_fail "mcopy -s onto the stick failed"
  # fusefat prints its reading of the file system's tables.
  fusefat -o ro "$image" "$MEDIUM" >"$DESKTOP_WORK/fusefat.log" 2>&1 \
    || desktop_fail "fusefat -o ro failed: $(cat "$DESKTOP_WORK/fusefat.log")"
  show_modes fusefat "$MEDIUM/release"
  cp -r "$MEDIUM/release" "$COPY"
  umount "$MEDIUM"
  echo "medium: fusefat gave these names another case: $(renamed_components "$(cd "$COPY" && find . -mindepth 1)" | tr '\n' ' ')"
}

copy_joliet() {
  desktop_need xorriso fuseiso
  need_fuse
  local image=$DESKTOP_WORK/disc.iso log=$DESKTOP_WORK/xorriso.log
  xorriso -outdev "$image" -rockridge off -joliet on -map "$RELEASE" /release -commit >"$log" 2>&1 \
    || desktop_fail "xorriso failed: $(tail -n 5 "$log")"
  if grep -q 'Symlinks need RockRidge' "$log"; then
    echo "medium: xorriso left out $(grep -c 'Symlinks need RockRidge' "$log") links, e.g. $(grep -m 1 'Symlinks need RockRidge' "$log")"
  fi
  # -n: no mount table of fuseiso's own in the home folder.
  fuseiso -n "$image" "$MEDIUM" >/dev/null || desktop_fail "fuseiso failed"
  show_modes fuseiso "$MEDIUM/release"
  cp -r "$MEDIUM/release" "$COPY"
  umount "$MEDIUM"
}

# The names in LISTED (paths, one a line) that the release holds in another
# case, as "release's name -> listed name", each once.
renamed_components() { # LISTED
  local names path release_path i
  local -a listed_parts release_parts
  names=$(release_names)
  while read -r path; do
    release_path=$(grep -ixF -- "$path" <<<"$names" | head -n 1) || continue
    [ "$release_path" != "$path" ] || continue
    IFS=/ read -ra listed_parts <<<"$path"
    IFS=/ read -ra release_parts <<<"$release_path"
    for i in "${!listed_parts[@]}"; do
      [ "${listed_parts[$i]}" = "${release_parts[$i]}" ] || echo "${release_parts[$i]} -> ${listed_parts[$i]}"
    done
  done <<<"$1" | LC_ALL=C sort -u
}

# Every file and folder under the release, as it names them.
release_names() {
  (cd "$RELEASE" && find -L . -mindepth 1 | LC_ALL=C sort)
}

case $KIND in
  links-dropped) copy_links_dropped ;;
  exfat) copy_exfat ;;
  fat32) copy_fat32 ;;
  joliet) copy_joliet ;;
  *) desktop_fail "no such kind of copy: $KIND" ;;
esac

# The user's own copy: folders they may write in (the install makes its
# folder beside the release's files), and the programs they start.
chmod -R u+rwX "$COPY"
for program in installer .installer/installer; do
  if [ -f "$COPY/$program" ] && [ ! -x "$COPY/$program" ]; then
    echo "copy: $program came without its execute bit; chmod u+x"
    chmod u+x "$COPY/$program"
  fi
done

# Names as compared: on FAT read through fusefat, equal but for case.
compared_names() {
  if [ "$KIND" = fat32 ]; then tr '[:upper:]' '[:lower:]'; else cat; fi
}
copy_names() {
  (cd "$COPY" && find . -mindepth 1 | compared_names | LC_ALL=C sort)
}
declare -A copied # a name as compared -> the copy's own
while read -r path; do
  copied[$(compared_names <<<"$path")]=$path
done < <(cd "$COPY" && find . -mindepth 1)

missing=$(comm -23 <(release_names | compared_names | LC_ALL=C sort) <(copy_names))
added=$(comm -13 <(release_names | compared_names | LC_ALL=C sort) <(copy_names))
differing=()
while read -r file; do
  copy_file=$COPY/${copied[$(compared_names <<<"$file")]:-$file}
  [ -f "$copy_file" ] && ! cmp -s "$RELEASE/$file" "$copy_file" && differing+=("$file")
done < <(cd "$RELEASE" && find -L . -type f)
echo "copy: $(find "$COPY" -type f | wc -l) files, $(du -sb "$COPY" | cut -f1) bytes;" \
  "the release: $(find "$RELEASE" -type l | wc -l) links, $(find "$RELEASE" -type f | wc -l) files, $(du -sb "$RELEASE" | cut -f1) bytes"
if [ -z "$missing" ] && [ -z "$added" ] && [ ${#differing[@]} -eq 0 ]; then
  echo "ok: the copy holds every file of the release under its name, with its bytes, and nothing else"
  exit 0
fi
[ -z "$missing" ] || echo "copy: missing $(echo "$missing" | tr '\n' ' ')"
[ -z "$added" ] || echo "copy: not in the release $(echo "$added" | tr '\n' ' ')"
[ ${#differing[@]} -eq 0 ] || echo "copy: other bytes in ${differing[*]}"
exit 3
