#!/usr/bin/env bash
# Extraction speed and memory: one long movie from an image in the page cache, beside cat of the
# same bytes (the I/O ceiling) and ffmpeg's single-threaded decode of the output; and the same
# extraction with NAME.mkv beside the other files, whose cost must stay within 10% of the
# extraction's time and add nothing to its peak resident size.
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
"$bin/cli/reelout-cli" -q --disc "$work/disc.iso" --output "$work/out" --names en 1
ffmpeg_start=$(now)
ffmpeg -v error -threads 1 -i "$work/out/Zanarkand.m2v" -f null -
dec_s=$(echo "$(now) - $ffmpeg_start" | bc)

# extract NAME OPTIONS...: one timed run into a fresh folder; its seconds and peak size in KB
# are appended to $work/NAME.
extract() {
  local name=$1
  shift
  rm -rf "$work/out-$name"
  local start
  start=$(now)
  /usr/bin/time -f "%M" -o "$work/rss-$name" "$bin/cli/reelout-cli" -q --disc "$work/disc.iso" \
    --output "$work/out-$name" --names en "$@" 1
  echo "$(echo "$(now) - $start" | bc) $(cat "$work/rss-$name")" >>"$work/$name"
}
# Paired runs, medians: the two extractions meet the same state of the machine.
for _ in 1 2 3 4 5; do
  extract plain
  extract mkv --mkv
done
cmp "$work/out-plain/Zanarkand.m2v" "$work/out-mkv/Zanarkand.m2v"
median() { sort -n -k"$2" "$1" | awk -v k="$2" '{ v[NR] = $k } END { print v[int((NR + 1) / 2)] }'; }
ext_s=$(median "$work/plain" 1)
mkv_s=$(median "$work/mkv" 1)

awk -v n="$frames" -v bytes="$movie_bytes" -v cat_s="$(echo "$t1 - $t0" | bc)" -v ext_s="$ext_s" \
  -v mkv_s="$mkv_s" -v dec_s="$dec_s" -v rss="$(median "$work/plain" 2)" \
  -v mkv_rss="$(median "$work/mkv" 2)" \
  -v mkv_bytes="$(stat -c %s "$work/out-mkv/Zanarkand.mkv")" 'BEGIN {
    mb = bytes / 1e6
    printf "movie: %d records, %.1f MB of disc data\n", n, mb
    printf "cat of the same bytes:    %7.3f s  %8.1f MB/s\n", cat_s, mb / cat_s
    printf "reelout-cli extraction:   %7.3f s  %8.1f MB/s  %8.0f records/s\n", ext_s, mb / ext_s, n / ext_s
    printf "  with --mkv:             %7.3f s  %8.1f MB/s  (+%.1f%%; goal at most +10%%), %.1f MB .mkv\n", mkv_s, mb / mkv_s, 100 * (mkv_s / ext_s - 1), mkv_bytes / 1e6
    printf "ffmpeg -threads 1 decode: %7.3f s  %8.0f pictures/s\n", dec_s, n / dec_s
    printf "peak resident size of reelout-cli: %.1f MB, with --mkv %.1f MB\n", rss / 1024, mkv_rss / 1024
    if (mkv_s > 1.10 * ext_s) print "goal missed: the .mkv costs more than 10% of the extraction"
  }'
