#!/usr/bin/env bash
# The Windows desktop program under Wine on a virtual screen, in Japanese and in English: the
# driver works its dialogs as a user would, and the files a whole job writes must equal
# reelout-cli --jobs 1's byte for byte. Needs build-mingw/ from scripts/windows-build.sh; builds
# the Linux tools it compares with into build-mingw/host/.
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"

name=windows-gui
find_wine || skip_or_fail "$name" "wine64 is not installed"
require_windows_build "$name"
build_host_tools reelout-cli mkdisc

start=$SECONDS
setup_locales
setup_prefix
work="$WINE_BUILD/wine-gui-test"
rm -rf "$work"
mkdir -p "$work/app"
trap 'stop_screen; "$WINESERVER" -k 2>/dev/null || true' EXIT
cp "$WINE_BUILD/ui/win32/Reelout.exe" "$WINE_BUILD/ui/win32/Reelout.ENG" \
  "$WINE_BUILD/tests/win32/reelout_driver.exe" "$work/app/"
mkdir -p "$work/japanese-only"
cp "$WINE_BUILD/ui/win32/Reelout.exe" "$work/japanese-only/"
mkdir -p "$work/lacking"
cp "$WINE_BUILD/ui/win32/Reelout.exe" "$work/lacking/"
cp "$WINE_BUILD/tests/win32/Lacking.ENG" "$work/lacking/Reelout.ENG"

# Every movie, so that every row can be marked; the long image holds two only.
"$HOST_BUILD/tools/mkdisc/mkdisc" --output "$work/short.iso" --movies all --frames 6 --width-mb 8 \
  --height-mb 6 >/dev/null
# The long movies fill the room the disc gives movie 3; their pictures repeat, so that they are
# quick to master.
"$HOST_BUILD/tools/mkdisc/mkdisc" --output "$work/long.iso" --movies 3,4 --frames 10000 --repeat 240 \
  --width-mb 4 --height-mb 3 >/dev/null

start_screen "$name"
driver="$work/app/reelout_driver.exe"
run_driver() {
  local lang=$1 mode=$2 program=$3 output=$4
  mkdir -p "$output"
  wine_settings "$lang"
  echo "$name: $mode ($lang)"
  in_wine "$lang" "$driver" "$mode" "$(windows_path "$program")" \
    "$(windows_path "$work/short.iso")" "$(windows_path "$work/long.iso")" \
    "$(windows_path "$output")" 2>&1 | tr -d '\r' | sed 's/^/  /'
  return "${PIPESTATUS[0]}"
}

for pair in "ja ja_JP.UTF-8" "en en_US.UTF-8"; do
  set -- $pair
  names=$1 lang=$2
  run_driver "$lang" "$names" "$work/app/Reelout.exe" "$work/out-$names" ||
    { echo "$name: the $names walk failed" >&2; exit 1; }
  # The Japanese walk extracts the movies at once, the English one after another: both must
  # write the serial run's files.
  "$HOST_BUILD/cli/reelout-cli" --disc "$work/short.iso" --output "$work/cli-$names" --names "$names" \
    --jobs 1 --quiet 1,2 >/dev/null 2>&1 || { echo "$name: reelout-cli failed" >&2; exit 1; }
  count=0
  while IFS= read -r -d '' file; do
    relative=${file#"$work/cli-$names/"}
    cmp -s "$file" "$work/out-$names/$relative" ||
      { echo "$name: $relative differs from reelout-cli's ($names)" >&2; exit 1; }
    count=$((count + 1))
  done < <(find "$work/cli-$names" -type f -print0)
  [ "$count" -ge 4 ] || { echo "$name: reelout-cli wrote only $count files" >&2; exit 1; }
  echo "$name: $count files identical to reelout-cli's ($names)"
done

run_driver en_US.UTF-8 fallback "$work/japanese-only/Reelout.exe" "$work/out-fallback" ||
  { echo "$name: the run without Reelout.ENG failed" >&2; exit 1; }
run_driver en_US.UTF-8 lacking "$work/lacking/Reelout.exe" "$work/out-lacking" ||
  { echo "$name: the run with a Reelout.ENG lacking resources failed" >&2; exit 1; }
echo "$name: passed in $((SECONDS - start)) s"
