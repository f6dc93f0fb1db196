#!/bin/sh
# The video rewriter's speed beside ffmpeg's single-threaded decode of the stream it wrote.
# The rewrite must be at least three times as fast as the decode.
#
# usage: scripts/bench-video.sh [BUILD_DIR]   (default: build; the benchmark must be built)
set -eu

build=${1:-build}
bench="$build/bench/video_rewrite_bench"
[ -x "$bench" ] || { echo "missing $bench: build the target video_rewrite_bench" >&2; exit 2; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is not installed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out="$work/out.m2v"

# The best of five runs on each side: on a busy machine the slowest runs say little.
REELOUT_BENCH_M2V="$out" "$bench" --benchmark_repetitions=5 >"$work/bench.txt"
rewrite=$(sed -n 's/^BM_RewriteMovie .*pictures\/s=\([0-9.]*\)k\/s.*/\1/p' "$work/bench.txt" |
  sort -g | tail -1)
rewrite=$(echo "$rewrite * 1000" | bc -l)
rate=$(sed -n 's/^BM_RewriteMovie .*picture MB\/s=\([0-9.]*\)\/s.*/\1/p' "$work/bench.txt" |
  sort -g | tail -1)

# Ten copies back to back (each a whole sequence), so that ffmpeg's start-up hardly counts.
for copy in 1 2 3 4 5 6 7 8 9 10; do cat "$out"; done >"$work/long.m2v"
out="$work/long.m2v"
frames=$(ffmpeg -nostdin -v error -xerror -threads 1 -i "$out" -f framecrc - | grep -vc '^#')
best=""
for run in 1 2 3 4 5; do
  start=$(date +%s.%N)
  ffmpeg -nostdin -v error -threads 1 -i "$out" -f null -
  end=$(date +%s.%N)
  seconds=$(echo "$end - $start" | bc -l)
  if [ -z "$best" ] || [ "$(echo "$seconds < $best" | bc -l)" = 1 ]; then best=$seconds; fi
done
decode=$(echo "$frames / $best" | bc -l)

awk -v r="$rewrite" -v m="$rate" -v d="$decode" -v f="$frames" 'BEGIN {
  printf "rewrite:            %9.0f pictures/s  (%.1f MB/s of picture data)\n", r, m
  printf "ffmpeg -threads 1:  %9.0f pictures/s  (%d pictures)\n", d, f
  printf "rewrite / decode:   %9.1f x\n", r / d
  exit !(r >= 3 * d)
}' || { echo "the rewrite is not three times as fast as the decode" >&2; exit 1; }
