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

# The benchmark writes the movie it rewrites; the decoder must read it without an error.
REELOUT_BENCH_M2V="$out" "$bench" --benchmark_filter=none >/dev/null 2>&1
frames=$(ffmpeg -nostdin -v error -xerror -threads 1 -i "$out" -f framecrc - | grep -vc '^#')

# Ten copies back to back (each a whole sequence) show the decoder without its start-up.
for copy in 1 2 3 4 5 6 7 8 9 10; do cat "$out"; done >"$work/long.m2v"

# Rewrite and decode take turns, so that both meet the same load on a busy machine; the best
# of five runs counts on each side.
rewrite=0
rate=0
decode=0
steady=0
for run in 1 2 3 4 5; do
  "$bench" --benchmark_min_time=0.5 >"$work/bench.txt" 2>/dev/null
  r=$(sed -n 's/^BM_RewriteMovie .*pictures\/s=\([0-9.]*\)\([k]*\)\/s.*/\1 \2/p' "$work/bench.txt" |
    awk '{ print $2 == "k" ? $1 * 1000 : $1 }')
  m=$(sed -n 's/^BM_RewriteMovie .*picture MB\/s=\([0-9.]*\)\/s.*/\1/p' "$work/bench.txt")
  start=$(date +%s.%N)
  ffmpeg -nostdin -v error -threads 1 -i "$out" -f null -
  end=$(date +%s.%N)
  d=$(echo "$frames / ($end - $start)" | bc -l)
  start=$(date +%s.%N)
  ffmpeg -nostdin -v error -threads 1 -i "$work/long.m2v" -f null -
  end=$(date +%s.%N)
  l=$(echo "10 * $frames / ($end - $start)" | bc -l)
  steady=$(echo "if ($l > $steady) $l else $steady" | bc -l)
  rewrite=$(echo "if ($r > $rewrite) $r else $rewrite" | bc -l)
  rate=$(echo "if ($m > $rate) $m else $rate" | bc -l)
  decode=$(echo "if ($d > $decode) $d else $decode" | bc -l)
done

awk -v r="$rewrite" -v m="$rate" -v d="$decode" -v f="$frames" -v s="$steady" 'BEGIN {
  printf "rewrite:            %9.0f pictures/s  (%.1f MB/s of picture data)\n", r, m
  printf "ffmpeg -threads 1:  %9.0f pictures/s  (%d pictures, start-up included)\n", d, f
  printf "rewrite / decode:   %9.1f x\n", r / d
  printf "ffmpeg, ten copies: %9.0f pictures/s  (rewrite / decode %.1f x)\n", s, r / s
  exit !(r >= 3 * d)
}' || { echo "the rewrite is not three times as fast as the decode" >&2; exit 1; }
