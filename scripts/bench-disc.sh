#!/usr/bin/env bash
# A whole disc: a full-size image of one edition holding all 53 movies at 40x28 macroblocks,
# 300 to 600 records each, extracted by reelout-cli with --jobs 1, 2, 4, 8 ... up to the cores
# present, and with the cores present, beside cat of the image. Each --jobs N runs on N cores of
# its own (taskset), so that its scaling is measured against the cores it was given. Prints the
# MB/s of movie data, the wall time and the peak resident size of each run, the ratios to --jobs
# 1 and the time a whole disc of 2.7 GB would take on two cores (at --jobs 2's rate), on eight
# (at --jobs 8's rate, or where fewer cores are present, as the model below gives it) and on
# all the cores present. Every run's files must equal those of --jobs 1. Exits 1 when a goal is
# missed: --jobs N within 1.1 times of perfect scaling (wall time at most 1.1 / N of --jobs 1's)
# for every N run, 2.7 GB in 6 s or less on two cores and in 2 s or less on eight where eight
# are present, a peak resident size of 16 MB or less for --jobs 1 and at most 8 MB more for
# every further worker. A job count above the cores present could only share them, so none is
# run.
#
# The image is mastered once and kept in ${XDG_CACHE_HOME:-~/.cache}/reelout-bench, named after
# the mastering settings and a hash of the mkdisc binary, so that a changed mastering tool
# masters it anew.
#
# Usage: scripts/bench-disc.sh [ROUNDS]   (default 1; with more, every extraction runs ROUNDS
#                                          times in turn, and the best wall time counts)
source "$(dirname "$0")/common.sh"

rounds=${1:-1}
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || {
  echo "usage: $0 [ROUNDS]" >&2
  exit 2
}
cores=$(nproc)
# The cores this script may use, one number each: --jobs N runs on the first N of them.
mapfile -t cpus < <(taskset -cp $$ | sed 's/.*: //' | tr ',' '\n' |
  awk -F- '{ for (c = $1; c <= ($2 == "" ? $1 : $2); ++c) print c }')
[ ${#cpus[@]} -ge "$cores" ] || cores=${#cpus[@]}
jobs_list=(1)
for ((j = 2; j < cores; j *= 2)); do jobs_list+=("$j"); done
[ "$cores" -gt 1 ] && jobs_list+=("$cores")
install_packages "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"

# The build folder lives in the system's temporary folder, one per checkout, kept between runs.
bin="${TMPDIR:-/tmp}/reelout-bench-build-$(printf %s "$REPO_ROOT" | md5sum | cut -c1-8)"
cmake -S "$REPO_ROOT" -B "$bin" -G Ninja -DCMAKE_BUILD_TYPE=Release -DREELOUT_TESTS=OFF \
  -DREELOUT_GUI=OFF >/dev/null
cmake --build "$bin" -j "$JOBS" --target reelout-cli mkdisc
mkdisc="$bin/tools/mkdisc/mkdisc"
cli="$bin/cli/reelout-cli"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- The plan: records per movie, and how heavily each is coded --------------------------------
edition=2210704
# Quantiser scale codes, heaviest first, with the bytes a record of each takes at most (picture
# and sound): a movie is coded as heavily as its room before the next movie's start allows.
rungs=("4 6 44000" "6 8 35500" "8 12 29000" "16 20 21500" "24 28 18000" "31 31 16500")
index_bytes=4096

frames_of() { echo $((300 + ($1 * 157) % 301)); }

# The movies' start sectors, from mkdisc itself: one record each, mastered in a moment.
"$mkdisc" --edition "$edition" --movies all --frames 1 --output "$work/probe.iso" |
  awk '{print $NF}' >"$work/starts"
rm -f "$work/probe.iso"
mapfile -t starts <"$work/starts"
[ ${#starts[@]} -eq 53 ] || {
  echo "error: mkdisc listed ${#starts[@]} movies, not 53" >&2
  exit 1
}
room_of() {
  local i=$1 end
  if [ "$i" -lt 53 ]; then end=${starts[$i]}; else end=$edition; fi
  echo $(((end - ${starts[$((i - 1))]}) * 2048))
}

# plan_movie N: the records of movie N, fewer where its room holds no more at the lightest
# coding, and the first rung whose records fit the room.
plan_movie() {
  local n=$1 frames room lightest rung quant
  frames=$(frames_of "$n")
  room=$(room_of "$n")
  read -r -a quant <<<"${rungs[-1]}"
  lightest=${quant[2]}
  [ $((lightest * frames + index_bytes)) -le "$room" ] ||
    frames=$(((room - index_bytes) / lightest))
  for rung in "${!rungs[@]}"; do
    read -r -a quant <<<"${rungs[$rung]}"
    [ $((quant[2] * frames + index_bytes)) -le "$room" ] && break
  done
  echo "$frames $rung"
}

# master_movie N STAGE: masters movie N alone into STAGE/N.iso and writes mkdisc's line for it,
# with its quantisers, into STAGE/N.line; a movie that comes out larger than its room is coded
# again on the next rung.
master_movie() {
  local n=$1 stage=$2 plan frames rung quant line bytes room
  read -r -a plan <<<"$(plan_movie "$n")"
  frames=${plan[0]}
  room=$(room_of "$n")
  for ((rung = plan[1]; rung < ${#rungs[@]}; ++rung)); do
    read -r -a quant <<<"${rungs[$rung]}"
    line=$("$mkdisc" --edition "$edition" --movies "$n" --frames "$frames" --width-mb 40 \
      --height-mb 28 --intra-quant "${quant[0]}" --pred-quant "${quant[1]}" --audio 81 \
      --output "$stage/$n.iso" | grep '^movie ')
    # "movie NN: N records, B bytes from sector S"
    bytes=$(echo "$line" | awk '{print $5}')
    if [ "$bytes" -le "$room" ]; then
      echo "$line, quantisers ${quant[0]}/${quant[1]}" >"$stage/$n.line"
      return 0
    fi
  done
  echo "error: movie $n does not fit its $room bytes" >&2
  return 1
}

master_disc() {
  mkdir -p "$cache"
  local stage
  stage=$(mktemp -d "$cache/stage.XXXXXX")
  local parallel=$((JOBS < 8 ? JOBS : 8)) running=0 failed=0
  echo "== Mastering 53 movies into $image ($parallel at a time)"
  for n in $(seq 1 53); do
    master_movie "$n" "$stage" &
    running=$((running + 1))
    if [ "$running" -ge "$parallel" ]; then
      wait -n || failed=1
      running=$((running - 1))
    fi
  done
  while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
  done
  if [ "$failed" -ne 0 ]; then
    rm -rf "$stage"
    return 1
  fi
  # Movie 1's image, with its volume descriptor, takes the others' bytes where they lie.
  mv "$stage/1.iso" "$stage/disc.iso"
  for n in $(seq 2 53); do
    local start bytes
    start=$(awk '{print $9}' "$stage/$n.line" | tr -d ,)
    bytes=$(awk '{print $5}' "$stage/$n.line")
    dd if="$stage/$n.iso" of="$stage/disc.iso" bs=1M conv=notrunc status=none \
      iflag=skip_bytes,count_bytes oflag=seek_bytes skip=$((start * 2048)) \
      seek=$((start * 2048)) count="$bytes"
    rm -f "$stage/$n.iso"
  done
  for n in $(seq 1 53); do cat "$stage/$n.line"; done >"$stage/disc.txt"
  # An image of other settings or another mkdisc is of no more use.
  rm -f "$cache"/disc-*.iso "$cache"/disc-*.txt
  mv "$stage/disc.txt" "$summary"
  mv "$stage/disc.iso" "$image"
  rm -rf "$stage"
}

settings="edition $edition, 40x28, objects, sound 81; rungs ${rungs[*]}; plan"
for n in $(seq 1 53); do settings+=", $(plan_movie "$n")"; done
mkdisc_hash=$(sha256sum "$mkdisc" | cut -c1-64)
key=$(printf '%s\n%s\n' "$settings" "$mkdisc_hash" | sha256sum | cut -c1-16)
cache="${XDG_CACHE_HOME:-$HOME/.cache}/reelout-bench"
image="$cache/disc-$key.iso"
summary="$cache/disc-$key.txt"

if [ ! -f "$image" ] || [ ! -f "$summary" ]; then
  master_disc
fi

movie_bytes=$(awk '{sum += $5} END {print sum}' "$summary")
records=$(awk '{sum += $3} END {print sum}' "$summary")
image_bytes=$(stat -c %s "$image")
echo "== $image: 53 movies, $records records, $(awk -v b="$movie_bytes" \
  'BEGIN {printf "%.1f", b / 1e6}') MB of movie data"

# --- The runs -----------------------------------------------------------------------------------
now() { date +%s.%N; }
cat "$image" >/dev/null # into the page cache

# run_cli JOBS ROUND: extracts every movie; leaves wall seconds, peak RSS (KiB) and CPU seconds
# in $work/JOBS.ROUND.* and the files' checksums in $work/JOBS.md5.
run_cli() {
  local j=$1 r=$2 out="$work/out" t0 t1 status=0
  rm -rf "$out"
  t0=$(now)
  local on
  on=$(printf '%s,' "${cpus[@]:0:$j}")
  /usr/bin/time -v -o "$work/time" taskset -c "${on%,}" "$cli" -q --disc "$image" \
    --output "$out" --names en --jobs "$j" all >"$work/$j.stdout" 2>"$work/$j.stderr" || status=$?
  t1=$(now)
  if [ "$status" -ne 0 ]; then
    echo "error: --jobs $j ended with status $status:" >&2
    tail -5 "$work/$j.stderr" >&2
    exit 1
  fi
  echo "$t1 - $t0" | bc -l >"$work/$j.$r.wall"
  awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time" >"$work/$j.$r.rss"
  awk -F': ' '/User time|System time/ {sum += $2} END {print sum}' "$work/time" \
    >"$work/$j.$r.cpu"
  (cd "$out" && find . -type f | LC_ALL=C sort | xargs -d '\n' md5sum) >"$work/$j.md5"
  rm -rf "$out"
}

for r in $(seq 1 "$rounds"); do
  t0=$(now)
  cat "$image" >/dev/null
  t1=$(now)
  echo "$t1 - $t0" | bc -l >"$work/cat.$r.wall"
  for j in "${jobs_list[@]}"; do
    run_cli "$j" "$r"
    if [ "$j" -ne 1 ]; then
      for stream in md5 stdout stderr; do
        cmp -s "$work/1.$stream" "$work/$j.$stream" || {
          echo "error: --jobs $j's $stream differs from --jobs 1's" >&2
          diff "$work/1.$stream" "$work/$j.$stream" | head -5 >&2
          exit 1
        }
      done
    fi
  done
done
echo "== Every run's $(wc -l <"$work/1.md5") files equal --jobs 1's (md5), and so do its messages"

# --- The figures --------------------------------------------------------------------------------
# best NAME: the least of NAME's wall times over the rounds, then the greatest.
best() { cat "$work/$1".*.wall | sort -g | head -1; }
worst() { cat "$work/$1".*.wall | sort -g | tail -1; }
rss() { cat "$work/$1".*.rss | sort -n | tail -1; }
cpu() { cat "$work/$1".*.cpu | sort -g | head -1; }

{
  echo "cat $(best cat) $(worst cat) 0 0"
  for j in "${jobs_list[@]}"; do echo "$j $(best "$j") $(worst "$j") $(rss "$j") $(cpu "$j")"; done
} | awk -v bytes="$movie_bytes" -v image="$image_bytes" -v rounds="$rounds" -v cores="$cores" '
  {
    name[NR] = $1; wall[NR] = $2; worst[NR] = $3; rss[NR] = $4; cpu[NR] = $5
    if ($1 == 1) one = $2
    if ($1 == 2) two = $2
    if ($1 == 8) eight = $2
    if ($1 == cores) all = $2
  }
  END {
    mb = bytes / 1e6
    printf "%d round(s); best wall time, MB/s at it, spread of the wall times\n", rounds
    printf "%-12s %8s %9s %9s %8s %8s %8s\n", "", "wall s", "MB/s", "spread", "ratio", "RSS MB", "CPU s"
    printf "%-12s %8.3f %9.1f %9.3f %8s %8s %8s   (MB/s of the %.0f MB image)\n", "cat image",
      wall[1], image / 1e6 / wall[1], worst[1] - wall[1], "", "", "", image / 1e6
    for (i = 2; i <= NR; ++i) {
      printf "%-12s %8.3f %9.1f %9.3f %8.3f %8.1f %8.2f\n", "--jobs " name[i], wall[i],
        mb / wall[i], worst[i] - wall[i], wall[i] / one, rss[i] / 1024, cpu[i]
    }
    missed = 0
    for (i = 3; i <= NR; ++i) {
      if (wall[i] > 1.1 * one / name[i]) {
        printf "goal missed: --jobs %d takes more than 1.1 / %d of --jobs 1 wall time\n", name[i], name[i]
        missed = 1
      }
    }
    if (two != "") {
      whole = 2700 / (mb / two)
      printf "a whole disc of 2.7 GB on two cores, at --jobs 2 rate: %.1f s\n", whole
      if (whole > 6) { print "goal missed: 2.7 GB takes more than 6 s on two cores"; missed = 1 }
    }
    if (eight != "") {
      whole = 2700 / (mb / eight)
      printf "a whole disc of 2.7 GB on eight cores, at --jobs 8 rate: %.1f s\n", whole
      if (whole > 2) { print "goal missed: 2.7 GB takes more than 2 s on eight cores"; missed = 1 }
    } else {
      # The model: eight workers at the rate of one, slowed by the worst scaling measured.
      worstScaling = 1
      for (i = 3; i <= NR; ++i) {
        if (wall[i] * name[i] / one > worstScaling) worstScaling = wall[i] * name[i] / one
      }
      printf "a whole disc of 2.7 GB on eight cores (model: --jobs 1 rate x 8 / %.3f): %.1f s\n",
        worstScaling, 2700 / (mb / one) / 8 * worstScaling
    }
    if (all != "" && cores != 2 && cores != 8) {
      printf "a whole disc of 2.7 GB on the %d cores present, at --jobs %d rate: %.1f s\n", cores,
        cores, 2700 / (mb / all)
    }
    if (rss[2] > 16 * 1024) { print "goal missed: --jobs 1 peaks above 16 MB"; missed = 1 }
    for (i = 3; i <= NR; ++i) {
      perWorker = (rss[i] - rss[2]) / (name[i] - 1)
      printf "--jobs %d: %.1f MB more for every worker after the first\n", name[i], perWorker / 1024
      if (perWorker > 8 * 1024) {
        printf "goal missed: --jobs %d takes more than 8 MB for every further worker\n", name[i]
        missed = 1
      }
    }
    if (!missed) print "every goal met"
    exit missed
  }'
