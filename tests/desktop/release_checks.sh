# Shared by the release tests: the ELF files a release carries, and the check
# that ldd finds every library they need, a carried one in the release.

release_elf_files() { # RELEASE
  local file
  for file in "$1/installer" "$1/.installer/installer" "$1"/.installer/libraries/* "$1"/.installer/qt-plugins/*/*; do
    [ -L "$file" ] && continue
    [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] && echo "$file"
  done
}

check_release_libraries() { # RELEASE
  local release=$1 file line name path
  local count=0
  while read -r file; do
    count=$((count + 1))
    local listing search_path=
    # The program loads the platform plugin after the libraries it needs,
    # which is what the plugin's own lack of a search path relies on.
    [[ $file == "$release"/.installer/qt-plugins/* ]] && search_path=$release/.installer/libraries
    listing=$(LD_LIBRARY_PATH=$search_path ldd "$file" 2>&1) || desktop_fail "ldd $file failed: $listing"
    if grep -q 'not found' <<<"$listing"; then
      desktop_fail "${file#$release/}: $(grep 'not found' <<<"$listing" | tr -s ' \t' ' ')"
    fi
    while read -r line; do
      name=$(awk '{print $1}' <<<"$line")
      path=$(awk '{print $3}' <<<"$line")
      [ -e "$release/.installer/libraries/$name" ] || continue
      [ "$(realpath "$path")" = "$(realpath "$release/.installer/libraries/$name")" ] \
        || desktop_fail "${file#$release/} loads $name from $path, not from the release"
    done < <(grep '=>' <<<"$listing")
  done < <(release_elf_files "$release")
  [ "$count" -gt 20 ] || desktop_fail "only $count ELF files in the release"
}
