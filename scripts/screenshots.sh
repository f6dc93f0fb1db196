#!/bin/sh
# Pictures of the desktop program's dialogs (the main dialog as a job shows it, with its
# progress bar and output folder; the disc's contents in the list with a row's tip; the Edit
# and Settings menus; the boxes; drive selection; About box) in Japanese and in English, taken
# under a virtual X server. The README shows the ones in docs/screenshots.
#
#   scripts/screenshots.sh [BUILD_DIR] [OUTPUT_DIR]
#
# BUILD_DIR holds the built program (default: build); OUTPUT_DIR receives ja/ and en/
# (default: BUILD_DIR/screenshots). Needs xvfb-run and a font with Japanese glyphs.
set -eu

build=${1:-build}
output=${2:-$build/screenshots}
program=$build/ui/qt/reelout
mkdisc=$build/tools/mkdisc/mkdisc

if [ ! -x "$program" ]; then
  echo "no program at $program: build the target reelout first" >&2
  exit 1
fi
command -v xvfb-run >/dev/null || { echo "xvfb-run is needed" >&2; exit 1; }
[ -x "$mkdisc" ] || { echo "no mkdisc at $mkdisc: build the target mkdisc first" >&2; exit 1; }

program=$(cd "$(dirname "$program")" && pwd)/reelout
mkdir -p "$output"
output=$(cd "$output" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A disc image, so the drive dialog shows a path the way a user without a drive would see it,
# and an output folder as a user would choose one (made only when a job runs). Three of its
# movies hold no frames, so their rows show greyed; the pictures repeat, to master it quickly.
"$mkdisc" --output "$work/disc.iso" --movies 1-4,6-8,10-12,14-53 --frames 1200 --repeat 240 \
  --width-mb 4 --height-mb 3 >/dev/null

for language in ja en; do
  case $language in
    ja) locale=ja_JP.UTF-8 ;;
    en) locale=en_US.UTF-8 ;;
  esac
  mkdir -p "$output/$language"
  (cd "$work" && env -u LC_ALL -u LC_MESSAGES LANG=$locale \
    xvfb-run -a -s "-screen 0 1024x768x24" "$program" disc.iso --output /home/user/Movies \
    --screenshot "$output/$language")
  echo "$output/$language: $(ls "$output/$language" | tr '\n' ' ')"
done
