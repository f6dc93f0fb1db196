#!/usr/bin/env bash
# A long fuzz campaign (not part of CI): every target for MINUTES on about PROCESSES processes
# (default 8), each held to one of the CPUs the campaign may use, in turn, each finding saved
# and the run going on; then the coverage the grown corpora reach. The processes go where the
# executions are slow, so that every target gets near the same number of executions: of every
# 14, the job takes 5, the sector stream 3, the drive replies and the image reader 2 each, the
# picture rewrite 1, and the last one runs the fast targets in turn (the selection and the
# disc check for four minutes, sharing it, then the audio chunks beside the element copies and
# the code round trips); each target has one at least.
# The corpora stay in build-fuzz/fuzz-runs/, where the next campaign and scripts/fuzz.sh go on
# from them.
#
# Usage: scripts/fuzz-campaign.sh [MINUTES [PROCESSES]]   (default 28 minutes, 8 processes)
source "$(dirname "$0")/common.sh"

minutes=${1:-28}
processes=${2:-8}
[[ $minutes =~ ^[1-9][0-9]*$ ]] && [ "$minutes" -ge 5 ] && [[ $processes =~ ^[1-9][0-9]*$ ]] ||
  { echo "usage: scripts/fuzz-campaign.sh [MINUTES [PROCESSES]] (at least 5 minutes)" >&2; exit 2; }
# The CPUs this campaign may run on (taskset narrows them), one number each.
cpus=()
IFS=, read -ra ranges <<<"$(taskset -cp $$ | sed 's/.*: //')"
for range in "${ranges[@]}"; do
  for ((cpu = ${range%-*}; cpu <= ${range#*-}; ++cpu)); do cpus+=("$cpu"); done
done
next_cpu=0
# pins SHARE: that many fourteenths of the processes (one at least), as the next CPUs in turn.
pins() {
  local n=$(((processes * $1 + 7) / 14)) list=()
  for ((n = n > 0 ? n : 1; n > 0; --n)); do
    list+=("${cpus[next_cpu % ${#cpus[@]}]}")
    next_cpu=$((next_cpu + 1))
  done
  pinned=$(IFS=,; echo "${list[*]}")
}
seconds=$((minutes * 60))
fast=240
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
for share in engine:5 movie_stream:3 scsi_drive:2 image_drive:2 picture:1; do
  pins "${share#*:}"
  group "${share%:*}" "$seconds" --pin "$pinned" --only "${share%:*}" &
  pids+=($!)
done
pins 1
(
  rc=0
  group fast "$fast" --pin "$pinned" --only selection,disc_check || rc=1
  group rest $((seconds - fast)) --pin "$pinned" --only audio_chunk,elements,codes || rc=1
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
