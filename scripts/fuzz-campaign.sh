#!/usr/bin/env bash
# A long fuzz campaign (not part of CI): every target for MINUTES on about PROCESSES processes
# (default 8), each finding saved and the run going on, then the coverage the grown corpora
# reach. The processes go where the executions are slow, so that every target gets near the
# same number of executions: of every 15, the job takes 6, the sector stream 3, the picture
# rewrite and the drive replies 2 each, the image reader 1, and the last one runs the fast
# targets in turn (the selection and the disc check for two minutes, then the audio chunks);
# each target has one at least.
# The corpora stay in build-fuzz/fuzz-runs/, where the next campaign and scripts/fuzz.sh go on
# from them.
#
# Usage: scripts/fuzz-campaign.sh [MINUTES [PROCESSES]]   (default 28 minutes, 8 processes)
source "$(dirname "$0")/common.sh"

minutes=${1:-28}
processes=${2:-8}
[[ $minutes =~ ^[1-9][0-9]*$ ]] && [ "$minutes" -ge 3 ] && [[ $processes =~ ^[1-9][0-9]*$ ]] ||
  { echo "usage: scripts/fuzz-campaign.sh [MINUTES [PROCESSES]] (at least 3 minutes)" >&2; exit 2; }
# share SHARE: that many fifteenths of the processes, one at least.
share() { local n=$(((processes * $1 + 7) / 15)); echo $((n > 0 ? n : 1)); }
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
group engine "$seconds" --jobs "$(share 6)" --only engine &
pids+=($!)
group movie_stream "$seconds" --jobs "$(share 3)" --only movie_stream &
pids+=($!)
group picture "$seconds" --jobs "$(share 2)" --only picture &
pids+=($!)
group scsi_drive "$seconds" --jobs "$(share 2)" --only scsi_drive &
pids+=($!)
group image_drive "$seconds" --jobs "$(share 1)" --only image_drive &
pids+=($!)
(
  rc=0
  group fast "$fast" --only selection,disc_check || rc=1
  group rest $((seconds - fast)) --only audio_chunk || rc=1
  exit "$rc"
) &
pids+=($!)
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
for log in engine movie_stream picture scsi_drive image_drive fast rest; do
  grep -E '^[a-z_]+ +[0-9?]+ executions' "$logs/$log.log" || failed=1
done
echo
"$REPO_ROOT/scripts/fuzz-coverage.sh"
[ "$failed" -eq 0 ] || { echo "Findings: see $logs/ and build-fuzz/fuzz-runs/*/findings/" >&2; exit 1; }
