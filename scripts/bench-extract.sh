#!/usr/bin/env bash
# Extraction speed and memory: one long movie from an image in the page cache, beside cat of the
# same bytes (the I/O ceiling) and ffmpeg's single-threaded decode of the output.
# Usage: scripts/bench-extract.sh [FRAMES]   (default 3000 records of 40x28 macroblocks)
source "$(dirname "$0")/common.sh"

frames=${1:-3000}
install_packages "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}" ffmpeg
# The build folder lives in the system's temporary folder, one per checkout, kept between runs,
# never in the tree.
bin="${TMPDIR:-/tmp}/reelout-bench-build-$(printf %s "$REPO_ROOT" | md5sum | cut -c1-8)"
cmake -S "$REPO_ROOT" -B "$bin" -G Ninja -DCMAKE_BUILD_TYPE=Release -DREELOUT_TESTS=OFF \
  -DREELOUT_GUI=OFF >/dev/null
cmake --build "$bin" -j "$JOBS" --target reelout-cli mkdisc

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "== Mastering one movie of $frames records"
# mkdisc prints a line per movie: "movie 01: N records, B bytes from sector S".
summary=$("$bin/tools/mkdisc/mkdisc" --edition 2210704 --movies 1 --frames "$frames" \
  --width-mb 40 --height-mb 28 --audio 81 --output "$work/disc.iso" | grep '^movie 01:')
movie_bytes=$(echo "$summary" | awk '{print $5}')
start=$(echo "$summary" | awk '{print $NF}')
# The movie's bytes in a file of their own: cat of it is the I/O ceiling.
dd if="$work/disc.iso" of="$work/movie.bin" bs=1M iflag=skip_bytes,count_bytes \
  skip=$((start * 2048)) count="$movie_bytes" status=none
cat "$work/disc.iso" "$work/movie.bin" >/dev/null  # into the page cache

now() { date +%s.%N; }
t0=$(now)
cat "$work/movie.bin" >/dev/null
t1=$(now)
/usr/bin/time -f "%M" -o "$work/rss" "$bin/cli/reelout-cli" -q --disc "$work/disc.iso" \
  --output "$work/out" --names en 1
t2=$(now)
ffmpeg -v error -threads 1 -i "$work/out/Zanarkand.m2v" -f null - 
t3=$(now)

awk -v n="$frames" -v bytes="$movie_bytes" -v t0="$t0" -v t1="$t1" -v t2="$t2" -v t3="$t3" \
  -v rss="$(cat "$work/rss")" 'BEGIN {
    mb = bytes / 1e6; cat_s = t1 - t0; ext_s = t2 - t1; dec_s = t3 - t2
    printf "movie: %d records, %.1f MB of disc data\n", n, mb
    printf "cat of the same bytes:    %7.3f s  %8.1f MB/s\n", cat_s, mb / cat_s
    printf "reelout-cli extraction:   %7.3f s  %8.1f MB/s  %8.0f records/s\n", ext_s, mb / ext_s, n / ext_s
    printf "ffmpeg -threads 1 decode: %7.3f s  %8.0f pictures/s\n", dec_s, n / dec_s
    printf "peak resident size of reelout-cli: %.1f MB\n", rss / 1024
  }'
