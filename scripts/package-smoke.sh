#!/usr/bin/env bash
# Checks the packages of scripts/package.sh from the outside, as a user gets them: the Debian
# package unpacked into a throwaway root and its programs run from there; the Windows zip
# unpacked and its programs run from that folder under Wine, reelout-cli.exe extracting a
# mastered disc and Reelout.exe opening its main dialog on a virtual screen.
set -euo pipefail
source "$(dirname "$0")/../tests/win32/wine-env.sh"

root=$WINE_ROOT
name=package-smoke
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$root/build/CMakeCache.txt")
work=$(mktemp -d)
trap 'stop_screen; [ -z "${WINESERVER:-}" ] || "$WINESERVER" -k 2>/dev/null || true; rm -rf "$work"' \
  EXIT

fail() {
  echo "$name: $1" >&2
  exit 1
}

# only_file PATTERN: the one file the pattern names.
only_file() {
  local files
  mapfile -t files < <(compgen -G "$1")
  [ ${#files[@]} -eq 1 ] || fail "expected one $1, found ${#files[@]}; run scripts/package.sh"
  printf '%s\n' "${files[0]}"
}

check_deb() {
  local deb unpacked="$work/debian-root"
  deb=$(only_file "$root/build/packages/reelout_*.deb")
  echo "$name: $(basename "$deb")"
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print "  " $6}'
  dpkg-deb -x "$deb" "$unpacked"
  local cli="$unpacked/usr/bin/reelout-cli"
  [ "$("$cli" --version)" = "reelout-cli $version" ] || fail "reelout-cli --version is not $version"
  [ "$("$cli" --names en --list | wc -l)" -eq 53 ] || fail "reelout-cli --list lists no 53 movies"
  QT_QPA_PLATFORM=offscreen "$unpacked/usr/bin/reelout" --version >/dev/null 2>&1 ||
    fail "reelout --version failed"
  check_menu_entry "$unpacked"
  local page
  for page in "$unpacked"/usr/share/man/man1/*.1.gz; do
    [ -z "$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)" ] ||
      fail "$(basename "$page") renders with warnings"
  done
  echo "$name: the Debian package's programs run from the unpacked tree"
}

# check_menu_entry ROOT: the menu entry is valid and names a program and an icon of the tree.
check_menu_entry() {
  local entry="$1/usr/share/applications/reelout.desktop"
  desktop-file-validate "$entry" || fail "the menu entry is not valid"
  local program icon
  program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ -x "$1/usr/bin/$program" ] || fail "the menu entry starts $program, which is not installed"
  [ -f "$1/usr/share/icons/hicolor/48x48/apps/$icon.png" ] ||
    fail "the menu entry's icon $icon is not installed"
}

# A short disc and the files the Linux build writes from it, to compare the Windows ones with.
master_disc() {
  build_host_tools reelout-cli mkdisc
  "$HOST_BUILD/tools/mkdisc/mkdisc" --output "$work/disc.iso" --movies 1,2 --frames 6 \
    --width-mb 8 --height-mb 6 >/dev/null
  "$HOST_BUILD/cli/reelout-cli" --disc "$work/disc.iso" --output "$work/linux" --names en \
    --quiet 1,2 >/dev/null 2>&1 || fail "the Linux extraction failed"
}

check_zip() {
  local zip folder
  zip=$(only_file "$root/build-mingw/packages/reelout-*-windows-x64.zip")
  echo "$name: $(basename "$zip")"
  unzip -Z1 "$zip" | sed 's/^/  /'
  unzip -q "$zip" -d "$work/windows"
  folder=$(only_file "$work/windows/reelout-*")
  master_disc
  setup_locales
  setup_prefix
  # From the unpacked folder, as a user starts it.
  (cd "$folder" && unset DISPLAY WAYLAND_DISPLAY &&
    "$WINE" reelout-cli.exe --disc "$(windows_path "$work/disc.iso")" \
      --output "$(windows_path "$work/extracted")" --names en --quiet 1,2 >/dev/null 2>&1) ||
    fail "reelout-cli.exe failed to extract the disc"
  diff -r "$work/linux" "$work/extracted" >/dev/null ||
    fail "reelout-cli.exe wrote other files than the Linux build"
  echo "$name: reelout-cli.exe extracted $(find "$work/extracted" -type f | wc -l) files, the Linux build's"
  check_desktop_window "$folder"
}

# check_desktop_window FOLDER: Reelout.exe started from FOLDER with the disc image shows the
# drive selection dialog first, and its main dialog once the dialog's Select is pressed.
check_desktop_window() {
  start_screen "$name"
  wine_settings en_US.UTF-8
  (cd "$1" && in_wine en_US.UTF-8 Reelout.exe "$(windows_path "$work/disc.iso")" >/dev/null 2>&1 &)
  wait_for "the drive selection dialog" drive_dialog_shown
  wait_for "the main dialog" press_select
  echo "$name: Reelout.exe shows the drive selection dialog, then its main dialog"
}

main_dialog_shown() {
  xwininfo -name "Reelout v$version" 2>/dev/null | grep -q 'Map State: IsViewable'
}

drive_dialog_shown() {
  ! main_dialog_shown && [ -n "$(xdotool search --onlyvisible --class reelout.exe 2>/dev/null)" ]
}

# Select is the drive dialog's default button; a dialog just shown may not take the key yet.
# Only while that dialog is up: in the main dialog the key would be Start.
press_select() {
  main_dialog_shown && return 0
  if drive_dialog_shown; then xdotool key Return; fi
  return 1
}

# wait_for WHAT CHECK: CHECK passes within 30 s.
wait_for() {
  local tries
  for tries in $(seq 60); do
    "$2" && return 0
    sleep 0.5
  done
  fail "Reelout.exe showed no $1 after $tries looks, half a second apart"
}

check_deb
find_wine || skip_or_fail "$name" "wine64 is not installed"
check_zip
echo "$name: passed"
