#!/usr/bin/env bash
# Reading beside the rewriting: the wall time of one long movie's extraction against the time
# the drive needs to read its sectors alone, with a reader thread and with reading and
# rewriting taking turns.
#   1. bench/drive_read_bench: the engine over a bench-only drive that reads the image at
#      MB_PER_S (a 16x DVD drive gives about 22), and over the image in the page cache.
#   2. With --vm: reelout-cli in the virtual machine of drive-vm-test.sh, from an emulated DVD
#      drive throttled to VM_MB_PER_S (default 2: software emulation rewrites slower than a real
#      drive reads). With --before REV the machine also runs reelout-cli built from REV.
# Usage: scripts/bench-drive.sh [--frames N] [--rate MB_PER_S] [--vm] [--before REV]
source "$(dirname "$0")/common.sh"

frames=1200
rate=22
vm=false
before=
while [ $# -gt 0 ]; do
  case $1 in
    --frames) frames=$2; shift ;;
    --rate) rate=$2; shift ;;
    --vm) vm=true ;;
    --before) before=$2; vm=true; shift ;;
    *) echo "usage: $0 [--frames N] [--rate MB_PER_S] [--vm] [--before REV]" >&2; exit 2 ;;
  esac
  shift
done

install_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev
configure_and_build build-bench -DCMAKE_BUILD_TYPE=Release -DREELOUT_TESTS=OFF -DREELOUT_GUI=OFF
bin="$REPO_ROOT/build-bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== Mastering one movie of $frames records"
summary=$("$bin/tools/mkdisc/mkdisc" --edition 2210704 --movies 1 --frames "$frames" \
  --output "$work/disc.iso" | grep '^movie 01:')
echo "$summary"
movie_bytes=$(echo "$summary" | awk '{print $5}')
start=$(echo "$summary" | awk '{print $NF}')
cat "$work/disc.iso" >/dev/null  # into the page cache

echo "== A drive of $rate MB/s"
"$bin/bench/drive_read_bench" "$work/disc.iso" 1 "$rate"
echo "== The image in the page cache"
"$bin/bench/drive_read_bench" "$work/disc.iso" 1 0

$vm || exit 0
cache=${REELOUT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/reelout}/vm
source "$REPO_ROOT/scripts/vm-common.sh"
install_packages "${VM_PACKAGES[@]}"
if [ -n "$before" ]; then
  echo "== Building the static reelout-cli of $before"
  mkdir -p "$work/before"
  git -C "$REPO_ROOT" archive "$before" | tar -x -C "$work/before"
  cmake -S "$work/before" -B "$work/before/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DREELOUT_TESTS=OFF -DREELOUT_BENCHMARKS=OFF -DREELOUT_GUI=OFF \
    -DCMAKE_EXE_LINKER_FLAGS=-static >/dev/null
  cmake --build "$work/before/build" --target reelout-cli -j "$JOBS" >/dev/null
  export VM_BEFORE_CLI="$work/before/build/cli/reelout-cli"
fi
vm_prepare
vm_rate=${VM_MB_PER_S:-2}
echo "== The virtual machine's DVD drive, throttled to $vm_rate MB/s"
sectors=$(((movie_bytes + 2047) / 2048 + 32))
vm_run scsi "$work/disc.iso" "$work/vm" 1 ",throttling.bps-read=$((vm_rate * 1000000))" \
  "$start:$sectors"
seconds() { awk '{printf "%.2f", $2 - $1}' "$1"; }
read_s=$(seconds "$work/vm/read.times")
echo "pure read of the movie's sectors (dd of /dev/sr0): $read_s s"
for run in extract-before extract; do
  [ -f "$work/vm/$run.times" ] || continue
  s=$(seconds "$work/vm/$run.times")
  label="reelout-cli"
  [ "$run" = extract ] || label="reelout-cli of $before"
  echo "$label: $s s  ratio $(awk -v a="$s" -v b="$read_s" 'BEGIN {printf "%.3f", a / b}')"
done
