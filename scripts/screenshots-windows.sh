#!/usr/bin/env bash
# Pictures of the Windows program in Japanese and in English, taken under Wine on a virtual
# screen, into build-mingw/screenshots/ as PNG: the drive selection dialog and its refusal of a
# file that is no disc image, the main dialog over the disc's contents, the Edit and Settings
# menus, the movies at once dialog, the About box, the question of a close during a job, the
# window an aborted job leaves and the question before files are replaced.
# Needs build-mingw/ from scripts/windows-build.sh.
set -euo pipefail
source "$(dirname "$0")/../tests/win32/wine-env.sh"

name=screenshots-windows
find_wine || skip_or_fail "$name" "wine64 is not installed"
command -v ffmpeg >/dev/null 2>&1 || skip_or_fail "$name" "ffmpeg is not installed"
require_windows_build "$name"
build_host_tools mkdisc

setup_locales
setup_prefix
work="$WINE_BUILD/wine-screenshots"
out="$WINE_BUILD/screenshots"
rm -rf "$work"
mkdir -p "$work/app" "$out"
trap 'stop_screen; "$WINESERVER" -k 2>/dev/null || true' EXIT
cp "$WINE_BUILD/ui/win32/Reelout.exe" "$WINE_BUILD/ui/win32/Reelout.ENG" \
  "$WINE_BUILD/tests/win32/reelout_driver.exe" "$work/app/"
# Three of its movies hold no frames, so their rows show greyed; the pictures repeat, to master
# it quickly.
"$HOST_BUILD/tools/mkdisc/mkdisc" --output "$work/disc.iso" --movies 1-4,6-8,10-12,14-53 \
  --frames 1200 --repeat 240 --width-mb 4 --height-mb 3 >/dev/null

# The window shows its output folder: a short one of the Windows kind, not this machine's.
ln -sfn "$work" "$WINEPREFIX/drive_c/Movies"

start_screen "$name"
for pair in "ja ja_JP.UTF-8" "en en_US.UTF-8"; do
  set -- $pair
  wine_settings "$2"
  in_wine "$2" "$work/app/reelout_driver.exe" "screenshots-$1" \
    "$(windows_path "$work/app/Reelout.exe")" "$(windows_path "$work/disc.iso")" - \
    'C:\Movies' 2>&1 | tr -d '\r'
  [ "${PIPESTATUS[0]}" -eq 0 ] || { echo "$name: the $1 run failed" >&2; exit 1; }
  for dialog in drive not-image main edit-menu settings-menu jobs about quit finish overwrite; do
    ffmpeg -loglevel error -y -i "$work/$1-$dialog.bmp" "$out/windows-$1-$dialog.png"
    echo "$name: $out/windows-$1-$dialog.png"
  done
done
