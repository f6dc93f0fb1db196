#!/usr/bin/env bash
# Installs what is missing, builds, masters a sample disc image of the AC-3 edition with a few
# short movies, and extracts them with reelout-cli.
source "$(dirname "$0")/common.sh"

install_packages "${BUILD_PACKAGES[@]}" ffmpeg
configure_and_build build-demo -DCMAKE_BUILD_TYPE=Release -DREELOUT_TESTS=OFF \
  -DREELOUT_BENCHMARKS=OFF -DREELOUT_GUI=OFF

demo="$REPO_ROOT/demo"
mkdir -p "$demo"
echo "== Making the sample's sound and its AC-3 track"
ffmpeg -v error -y -f lavfi -i "sine=frequency=330:sample_rate=48000:duration=6" \
  -f lavfi -i "sine=frequency=495:sample_rate=48000:duration=6" \
  -filter_complex "[0:a][1:a]join=inputs=2:channel_layout=stereo" -c:a pcm_s16le "$demo/sound.wav"
ffmpeg -v error -y -i "$demo/sound.wav" -c:a ac3 -b:a 192k "$demo/sound.ac3"
echo "== Mastering a sample disc image of the AC-3 edition"
"$REPO_ROOT/build-demo/tools/mkdisc/mkdisc" --edition 2238352 --movies 1,22,53 --frames 150 \
  --wav "$demo/sound.wav" --ac3 "$demo/sound.ac3" --audio 64,81,32768 --output "$demo/sample.iso"
echo "== Extracting its movies, each also as one Matroska file"
"$REPO_ROOT/build-demo/cli/reelout-cli" --disc "$demo/sample.iso" --output "$demo/movies" \
  --names en --mkv 1,22,53
echo "== Written to $demo/movies:"
ls -l "$demo/movies"
if command -v ffprobe >/dev/null; then
  for video in "$demo"/movies/*.m2v; do
    echo "$(basename "$video"): $(ffprobe -v error -select_streams v:0 -count_frames \
      -show_entries stream=codec_name,width,height,r_frame_rate,nb_read_frames -of csv=p=0 \
      "$video")"
  done
  for movie in "$demo"/movies/*.mkv; do
    echo "$(basename "$movie"): $(ffprobe -v error -show_entries stream=codec_name \
      -of default=noprint_wrappers=1:nokey=1 "$movie" | paste -sd " ")"
  done
fi
