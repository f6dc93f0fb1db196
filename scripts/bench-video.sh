#!/bin/sh
# The video rewriter's speed beside ffmpeg's single-threaded decode of the stream it wrote, for
# the two benchmark movies: the light one and the one mkdisc masters by default. ffmpeg is timed
# in its steady state: ten copies of the stream back to back, less the time of one copy, so its
# start-up does not count. The rewrite must be at least five times as fast as that decode.
#
# usage: scripts/bench-video.sh [BUILD_DIR]   (default: build; the benchmark must be built)
set -eu

build=${1:-build}
bench="$build/bench/video_rewrite_bench"
[ -x "$bench" ] || { echo "missing $bench: build the target video_rewrite_bench" >&2; exit 2; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is not installed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The benchmark writes the movies it rewrites; the decoder must read them without an error.
REELOUT_BENCH_M2V="$work" "$bench" --benchmark_filter=none >/dev/null 2>&1
for movie in light disc; do
  ffmpeg -nostdin -v error -xerror -threads 1 -i "$work/$movie.m2v" -f framecrc - |
    grep -vc '^#' >"$work/$movie.frames"
  for copy in 1 2 3 4 5 6 7 8 9 10; do cat "$work/$movie.m2v"; done >"$work/$movie.long.m2v"
done

seconds() {
  start=$(date +%s.%N)
  ffmpeg -nostdin -v error -threads 1 -i "$1" -f null -
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

# Rewrite and decode take turns, so that both meet the same load on a busy machine; the best
# of five runs counts on each side.
status=0
for movie in light disc; do
  frames=$(cat "$work/$movie.frames")
  rewrite=0
  rate=0
  steady=0
  for run in 1 2 3 4 5; do
    "$bench" --benchmark_min_time=0.5 --benchmark_filter="BM_RewriteMovie/$movie\$" \
      >"$work/bench.txt" 2>/dev/null
    r=$(sed -n 's/^BM_RewriteMovie.* pictures\/s=\([0-9.]*\)\([k]*\)\/s.*/\1 \2/p' "$work/bench.txt" |
      awk '{ print $2 == "k" ? $1 * 1000 : $1 }')
    m=$(sed -n 's/^BM_RewriteMovie.*picture MB\/s=\([0-9.]*\)\/s.*/\1/p' "$work/bench.txt")
    one=$(seconds "$work/$movie.m2v")
    ten=$(seconds "$work/$movie.long.m2v")
    s=$(echo "if ($ten > $one) 9 * $frames / ($ten - $one) else 0" | bc -l)
    steady=$(echo "if ($s > $steady) $s else $steady" | bc -l)
    rewrite=$(echo "if ($r > $rewrite) $r else $rewrite" | bc -l)
    rate=$(echo "if ($m > $rate) $m else $rate" | bc -l)
  done
  awk -v n="$movie" -v r="$rewrite" -v m="$rate" -v f="$frames" -v s="$steady" 'BEGIN {
    printf "%-5s rewrite:         %9.0f pictures/s  (%.1f MB/s of picture data, %.1f KB a picture)\n",
      n, r, m, m * 1000 / r
    printf "%-5s ffmpeg steady:   %9.0f pictures/s  (ten copies of %d pictures less one)\n", n, s, f
    printf "%-5s rewrite / decode: %8.1f x\n", n, r / s
    exit !(r >= 5 * s)
  }' || { echo "$movie: the rewrite is not five times as fast as the decode" >&2; status=1; }
done
exit $status
