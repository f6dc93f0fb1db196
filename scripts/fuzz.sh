#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# into build-fuzz/ and runs every target for SECONDS at once, on its seed corpus (mastered by
# mkdisc at build time) and the saved regression inputs in fuzz/regressions/. Prints per target
# the executions, executions per second and coverage; fails when any target found something.
# No allocation may pass 64 MiB: no real record comes near it, whatever the disc claims.
# The targets share the cores: on a machine of 2 the run takes as long, each target runs slower.
#
# Usage: scripts/fuzz.sh SECONDS [--jobs N | --pin CPUS] [--keep-going] [--only NAME,...]
#   --jobs N       N fuzzing processes per target (default 1)
#   --pin CPUS     with --keep-going: one process per CPU of the comma-separated list, each held
#                  to its CPU and started again after a finding; they share the corpus, which
#                  each reloads as it grows. A job's threads then hand over on one core and
#                  unmap memory without asking the others: the job target runs some 40% faster
#   --only NAMES   these targets alone: picture, audio_chunk, movie_stream, engine, image_drive,
#                  scsi_drive, disc_check, selection, elements, codes
#   --keep-going   a finding does not stop the target: every one is saved, and the run goes on
#                  (for long runs)
source "$(dirname "$0")/common.sh"

usage() {
  echo "usage: scripts/fuzz.sh SECONDS [--jobs N | --pin CPUS] [--keep-going] [--only NAME,...]" >&2
  exit 2
}
[ $# -ge 1 ] && [[ $1 =~ ^[0-9]+$ ]] || usage
seconds=$1
shift
per_target=1
pins=()
keep_going=0
targets=(picture_fuzz audio_chunk_fuzz movie_stream_fuzz engine_fuzz image_drive_fuzz
  scsi_drive_fuzz disc_check_fuzz selection_fuzz elements_fuzz codes_fuzz)
while [ $# -gt 0 ]; do
  case $1 in
    --jobs)
      [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || usage
      per_target=$2
      shift 2
      ;;
    --pin)
      [[ ${2:-} =~ ^[0-9]+(,[0-9]+)*$ ]] || usage
      IFS=, read -ra pins <<<"$2"
      per_target=${#pins[@]}
      shift 2
      ;;
    --keep-going)
      keep_going=1
      shift
      ;;
    --only)
      [ -n "${2:-}" ] || usage
      IFS=, read -ra names <<<"$2"
      targets=()
      for name in "${names[@]}"; do
        [ -f "$REPO_ROOT/fuzz/${name}_fuzz.cpp" ] || usage
        targets+=("${name}_fuzz")
      done
      shift 2
      ;;
    *) usage ;;
  esac
done
[ ${#pins[@]} -eq 0 ] || [ "$keep_going" -eq 1 ] || usage

build=${REELOUT_FUZZ_BUILD:-build-fuzz}  # a folder of its own lets a long run go on beside short ones
# REELOUT_FUZZ_BUILT=1: the targets are built already, as when a campaign runs several of these
# at once (their configure steps would race in one folder).
if [ "${REELOUT_FUZZ_BUILT:-0}" != 1 ]; then
  install_packages "${BUILD_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
  configure_and_build "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DREELOUT_FUZZ=ON -DREELOUT_WERROR=ON -DREELOUT_TESTS=OFF -DREELOUT_BENCHMARKS=OFF \
    -DREELOUT_GUI=OFF -DCMAKE_CXX_FLAGS= -- --target fuzz_all
fi

out="$REPO_ROOT/$build/fuzz-runs"
mkdir -p "$out"
run_target() {
  local target=$1 name=${1%_fuzz}
  local corpus="$out/$name/corpus" findings="$out/$name/findings"
  rm -rf "$findings" "$out/$name"/log "$out/$name"/log.*
  mkdir -p "$corpus" "$findings" "$REPO_ROOT/fuzz/regressions/$name"
  local parallel=() dict=() seeds=() limits=()
  # A job's cost follows its movie's length: short movies keep the job target fast, and the
  # picture and audio targets take the long records. The largest picture needs 17 KiB.
  [ "$name" != engine ] || limits=(-max_len=4096)
  [ "$name" != picture ] || limits=(-max_len=20480)
  [ ! -d "$REPO_ROOT/$build/fuzz/seeds/$name" ] || seeds=("$REPO_ROOT/$build/fuzz/seeds/$name")
  [ ! -f "$REPO_ROOT/fuzz/dictionaries/$name.dict" ] ||
    dict=(-dict="$REPO_ROOT/fuzz/dictionaries/$name.dict")
  if [ ${#pins[@]} -gt 0 ]; then
    local cpu
    for cpu in "${pins[@]}"; do run_pinned "$cpu" >"$out/$name/log.$cpu" 2>&1 & done
    wait
    return
  elif [ "$keep_going" -eq 1 ]; then
    parallel=(-fork="$per_target" -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1)
  elif [ "$per_target" -gt 1 ]; then
    parallel=(-fork="$per_target")
  fi
  fuzz_for "$seconds" "${parallel[@]}" >"$out/$name/log" 2>&1
}

# One libFuzzer run of the target in run_target's variables for SECONDS, with more flags; under
# run_pinned, held to its CPU by run_pinned's pin.
fuzz_for() {
  local time=$1
  shift
  (cd "$out/$name" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "${pin[@]}" "$REPO_ROOT/$build/fuzz/$target" -max_total_time="$time" -timeout=30 \
    -rss_limit_mb=2048 -malloc_limit_mb=64 -print_final_stats=1 "${dict[@]}" "${limits[@]}" \
    -artifact_prefix="$findings/" "$@" \
    "$corpus" "${seeds[@]}" "$REPO_ROOT/fuzz/regressions/$name")
}

# Runs on CPU until the time is up, started again after each finding.
run_pinned() {
  local pin=(taskset -c "$1") end=$((SECONDS + seconds)) left
  while left=$((end - SECONDS)) && [ "$left" -gt 0 ]; do
    fuzz_for "$left" -reload=1 || true
  done
}

# What the logs' status lines say: executions (summed over every process and every run of
# one, which counts again from 0), coverage (edges) and features (the most any run reached).
report() {
  local name=$1 status=$2 execs cov ft
  read -r execs cov ft < <(awk '
    FNR == 1 || /^INFO: Seed:/ { total += last; last = 0 }
    /^#[0-9]+/ {
      n = substr($1, 2) + 0; if (n > last) last = n
      for (i = 2; i < NF; ++i) {
        if ($i == "cov:" && $(i + 1) + 0 > cov) cov = $(i + 1) + 0
        if ($i == "ft:" && $(i + 1) + 0 > ft) ft = $(i + 1) + 0
      }
    }
    END { if (total + last > 0) print total + last, cov, ft }' "$out/$name"/log*) || true
  printf '%-13s %12s executions %9s per second   coverage %6s edges %7s features   %s\n' \
    "$name" "${execs:-?}" "$(( ${execs:-0} / (seconds > 0 ? seconds : 1) ))" "${cov:-?}" \
    "${ft:-?}" "$status"
}

echo "== Fuzzing ${#targets[@]} targets for $seconds s, $per_target process(es) each"
pids=()
for target in "${targets[@]}"; do
  run_target "$target" &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  name=${targets[$i]%_fuzz}
  rc=0
  wait "${pids[$i]}" || rc=$?
  found=$(find "$out/$name/findings" -type f | wc -l)
  if [ "$rc" -eq 0 ] && [ "$found" -eq 0 ]; then
    report "$name" "no finding"
  else
    failed=1
    report "$name" "FINDING ($found saved): see $out/$name/log and $out/$name/findings/"
  fi
done
[ "$failed" -eq 0 ] || {
  echo "A fuzz target failed. Reproduce: $build/fuzz/TARGET INPUT; keep the input as a" \
    "regression seed in fuzz/regressions/NAME/ once mended." >&2
  exit 1
}
