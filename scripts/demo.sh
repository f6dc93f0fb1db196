#!/usr/bin/env bash
# Installs what is missing, builds, masters a sample disc image of the AC-3 edition with a few
# short movies, and extracts them with reelout-cli.
source "$(dirname "$0")/common.sh"

install_packages "${BUILD_PACKAGES[@]}" ffmpeg
configure_and_build build-demo -DCMAKE_BUILD_TYPE=Release -DREELOUT_TESTS=OFF \
  -DREELOUT_BENCHMARKS=OFF -DREELOUT_GUI=OFF

demo="$REPO_ROOT/demo"
mkdir -p "$demo"
echo "== Mastering a sample disc image"
"$REPO_ROOT/build-demo/tools/mkdisc/mkdisc" --edition 2238352 --movies 1,22,53 \
  --output "$demo/sample.iso"
echo "== Extracting its movies"
"$REPO_ROOT/build-demo/cli/reelout-cli" --disc "$demo/sample.iso" --output "$demo/movies" \
  --names en 1,22,53
echo "== Written to $demo/movies:"
ls -l "$demo/movies"
