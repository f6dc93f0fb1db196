#!/bin/sh
# Pictures of the desktop program's dialogs (the main dialog as a job shows it, with its
# progress bar and output folder; drive selection; About box) in Japanese and in English, taken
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

if [ ! -x "$program" ]; then
  echo "no program at $program: build the target reelout first" >&2
  exit 1
fi
command -v xvfb-run >/dev/null || { echo "xvfb-run is needed" >&2; exit 1; }

program=$(cd "$(dirname "$program")" && pwd)/reelout
mkdir -p "$output"
output=$(cd "$output" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# An image file, so the drive dialog shows a path the way a user without a drive would see it,
# and an output folder as a user would choose one (made only when a job runs).
: >"$work/disc.iso"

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
