#!/usr/bin/env bash
# Builds the fuzz targets with clang's source coverage (no sanitizers) into build-fuzz-coverage/,
# replays every target's corpora once (the corpus a fuzz run grew in build-fuzz/fuzz-runs/, the
# seeds and fuzz/regressions/) and prints, per source file of video/, audio/, engine/, drive/
# and io/, its line and region coverage, then the functions no input reached.
#
# Usage: scripts/fuzz-coverage.sh [NAME,...]   (default: every target)
source "$(dirname "$0")/common.sh"

install_packages "${BUILD_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}" "${FUZZ_COVERAGE_PACKAGES[@]}"
llvm=/usr/lib/llvm-14/bin
names=(picture audio_chunk movie_stream engine image_drive scsi_drive disc_check selection elements
  codes)
[ $# -eq 0 ] || IFS=, read -ra names <<<"$1"

build=build-fuzz-coverage
runs="$REPO_ROOT/${REELOUT_FUZZ_BUILD:-build-fuzz}/fuzz-runs"
configure_and_build "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DREELOUT_FUZZ=ON -DREELOUT_FUZZ_COVERAGE=ON -DREELOUT_WERROR=ON -DREELOUT_TESTS=OFF \
  -DREELOUT_BENCHMARKS=OFF -DREELOUT_GUI=OFF -DCMAKE_CXX_FLAGS= -- --target fuzz_all

out="$REPO_ROOT/$build/coverage"
rm -rf "$out"
mkdir -p "$out"
objects=()
for name in "${names[@]}"; do
  target="$REPO_ROOT/$build/fuzz/${name}_fuzz"
  [ -x "$target" ] || { echo "no fuzz target $name" >&2; exit 2; }
  corpora=()
  for dir in "$runs/$name/corpus" "$REPO_ROOT/$build/fuzz/seeds/$name" \
    "$REPO_ROOT/fuzz/regressions/$name"; do
    [ ! -d "$dir" ] || corpora+=("$dir")
  done
  # -runs=0: every input of the corpora once, nothing new.
  LLVM_PROFILE_FILE="$out/$name.profraw" "$target" -runs=0 -rss_limit_mb=4096 \
    "${corpora[@]}" >"$out/$name.log" 2>&1 || echo "$name: replay failed, see $out/$name.log" >&2
  objects+=(-object "$target")
done
"$llvm/llvm-profdata" merge -sparse "$out"/*.profraw -o "$out/merged.profdata"

sources=()
for dir in video audio engine drive io; do sources+=("$REPO_ROOT/$dir"); done
echo "== Coverage of the parsing code by the corpora of: ${names[*]}"
"$llvm/llvm-cov" report "${objects[@]:1}" -instr-profile="$out/merged.profdata" \
  "${sources[@]}" | sed "s|$REPO_ROOT/||"

# What a disc's bytes and a drive's replies are parsed by: the goal is 95% of its lines.
parsing=(video audio engine/movie_stream.cpp engine/catalogue.cpp engine/disc_check.cpp
  drive/image drive/scsi_command.cpp drive/scsi_drive.cpp drive/drive_entry.cpp
  drive/sg/sg_transport.cpp)
echo
"$llvm/llvm-cov" report "${objects[@]:1}" -instr-profile="$out/merged.profdata" \
  "${parsing[@]/#/$REPO_ROOT/}" | awk '/^TOTAL/ {
    printf "== The parsing code (%s): %d of %d lines (%s), %d of %d regions (%s)\n",
      "video/, audio/, the frame index, catalogue, disc check, image reader and drive replies",
      $8 - $9, $8, $10, $2 - $3, $2, $4 }'

echo
echo "== Functions no input reached"
"$llvm/llvm-cov" export "${objects[@]:1}" -instr-profile="$out/merged.profdata" -format=lcov \
  "${sources[@]}" >"$out/coverage.lcov"
awk -v root="$REPO_ROOT/" '
  /^SF:/ { file = substr($0, 4); sub(root, "", file) }
  /^FNDA:0,/ { name = substr($0, 8); print file ": " name }
' "$out/coverage.lcov" | "$llvm/llvm-cxxfilt" | sort -u
