#!/usr/bin/env bash
# A long fuzz campaign (not part of CI): every target for MINUTES on at most 8 processes, each
# finding saved and the run going on, then the coverage the grown corpora reach. The processes
# go where the executions are slow: the job and the sector stream take two each, the picture
# rewrite and the image reader one each, and the last two run the fast targets in turn (the
# selection and the disc check for two minutes, then the audio chunks and the drive replies).
# The corpora stay in build-fuzz/fuzz-runs/, where the next campaign and scripts/fuzz.sh go on
# from them.
#
# Usage: scripts/fuzz-campaign.sh [MINUTES]   (default 28)
source "$(dirname "$0")/common.sh"

minutes=${1:-28}
[[ $minutes =~ ^[1-9][0-9]*$ ]] && [ "$minutes" -ge 3 ] ||
  { echo "usage: scripts/fuzz-campaign.sh [MINUTES] (at least 3)" >&2; exit 2; }
seconds=$((minutes * 60))
fast=120
fuzz="$REPO_ROOT/scripts/fuzz.sh"
logs="$REPO_ROOT/${REELOUT_FUZZ_BUILD:-build-fuzz}/campaign"
mkdir -p "$logs"

# Built once, so that the groups below start together instead of building side by side.
"$fuzz" 1 --only selection >"$logs/build.log" 2>&1 || { cat "$logs/build.log" >&2; exit 1; }
export REELOUT_FUZZ_BUILT=1

group() {
  local name=$1
  shift
  "$fuzz" "$@" --keep-going >"$logs/$name.log" 2>&1
}
pids=()
group engine "$seconds" --jobs 2 --only engine &
pids+=($!)
group movie_stream "$seconds" --jobs 2 --only movie_stream &
pids+=($!)
group picture "$seconds" --only picture,image_drive &
pids+=($!)
(
  rc=0
  group fast "$fast" --only selection,disc_check || rc=1
  group rest $((seconds - fast)) --only audio_chunk,scsi_drive || rc=1
  exit "$rc"
) &
pids+=($!)
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
for log in engine movie_stream picture fast rest; do
  grep -E '^[a-z_]+ +[0-9?]+ executions' "$logs/$log.log" || failed=1
done
echo
"$REPO_ROOT/scripts/fuzz-coverage.sh"
[ "$failed" -eq 0 ] || { echo "Findings: see $logs/ and build-fuzz/fuzz-runs/*/findings/" >&2; exit 1; }
