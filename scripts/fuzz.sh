#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# into build-fuzz/ and runs every target for SECONDS at once, on its seed corpus (mastered by
# mkdisc at build time) and the saved regression inputs in fuzz/regressions/. Prints per target
# the executions, executions per second and coverage; fails when any target found something.
# No allocation may pass 64 MiB: no real record comes near it, whatever the disc claims.
# The targets share the cores: on a machine of 2 the run takes as long, each target runs slower.
#
# Usage: scripts/fuzz.sh SECONDS [--jobs N] [--keep-going] [--only NAME,...]
#   --jobs N       N fuzzing processes per target (default 1)
#   --only NAMES   these targets alone: picture, audio_chunk, movie_stream, engine, image_drive,
#                  scsi_drive, disc_check, selection
#   --keep-going   a finding does not stop the target: every one is saved, and the run goes on
#                  (for long runs)
source "$(dirname "$0")/common.sh"

usage() {
  echo "usage: scripts/fuzz.sh SECONDS [--jobs N] [--keep-going] [--only NAME,...]" >&2
  exit 2
}
[ $# -ge 1 ] && [[ $1 =~ ^[0-9]+$ ]] || usage
seconds=$1
shift
per_target=1
keep_going=0
targets=(picture_fuzz audio_chunk_fuzz movie_stream_fuzz engine_fuzz image_drive_fuzz
  scsi_drive_fuzz disc_check_fuzz selection_fuzz)
while [ $# -gt 0 ]; do
  case $1 in
    --jobs)
      [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || usage
      per_target=$2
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
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings" "$REPO_ROOT/fuzz/regressions/$name"
  local parallel=() dict=() seeds=() limits=()
  # A job's cost follows its movie's length: short movies keep the job target fast, and the
  # picture and audio targets take the long records. The largest picture needs 17 KiB.
  [ "$name" != engine ] || limits=(-max_len=4096)
  [ "$name" != picture ] || limits=(-max_len=20480)
  [ ! -d "$REPO_ROOT/$build/fuzz/seeds/$name" ] || seeds=("$REPO_ROOT/$build/fuzz/seeds/$name")
  [ ! -f "$REPO_ROOT/fuzz/dictionaries/$name.dict" ] ||
    dict=(-dict="$REPO_ROOT/fuzz/dictionaries/$name.dict")
  if [ "$keep_going" -eq 1 ]; then
    parallel=(-fork="$per_target" -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1)
  elif [ "$per_target" -gt 1 ]; then
    parallel=(-fork="$per_target")
  fi
  (cd "$out/$name" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$REPO_ROOT/$build/fuzz/$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
    -malloc_limit_mb=64 \
    -print_final_stats=1 "${dict[@]}" "${limits[@]}" \
    -artifact_prefix="$findings/" "${parallel[@]}" \
    "$corpus" "${seeds[@]}" "$REPO_ROOT/fuzz/regressions/$name" \
    >"$out/$name/log" 2>&1)
}

# What the log's last status line says: executions, coverage (edges) and features.
report() {
  local name=$1 status=$2 line execs cov ft
  line=$(grep -E '^#[0-9]+' "$out/$name/log" | tail -n 1 || true)
  execs=$(sed -nE 's/^#([0-9]+).*/\1/p' <<<"$line")
  cov=$(sed -nE 's/.*cov: ([0-9]+).*/\1/p' <<<"$line")
  ft=$(sed -nE 's/.*ft: ([0-9]+).*/\1/p' <<<"$line")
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
