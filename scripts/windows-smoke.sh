#!/usr/bin/env bash
# Runs the Windows build of reelout-cli under Wine, headless, and checks it against the Linux
# build: the movie list, and the files extracted from a small mastered disc image, byte for
# byte. Needs build-mingw/ from windows-build.sh; builds the Linux programs it compares with
# into build-mingw/host/.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
exe="$root/build-mingw/cli/reelout-cli.exe"
host="$root/build-mingw/host"

wine=
for candidate in wine64 /usr/lib/wine/wine64 wine; do
  if command -v "$candidate" >/dev/null 2>&1; then
    wine=$(command -v "$candidate")
    break
  fi
done
if [ -z "$wine" ]; then
  if [ "${CI:-}" = "true" ]; then
    echo "windows-smoke: wine64 is not installed (required in CI)" >&2
    exit 1
  fi
  echo "windows-smoke: SKIPPED: wine64 is not installed."
  exit 0
fi
if [ ! -f "$exe" ]; then
  echo "windows-smoke: $exe is missing; run scripts/windows-build.sh first." >&2
  exit 1
fi

generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
cmake -S "$root" -B "$host" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DREELOUT_TESTS=OFF -DREELOUT_BENCHMARKS=OFF -DREELOUT_GUI=OFF >/dev/null
targets=(reelout-cli)
have_mkdisc=0
if [ -f "$root/tools/mkdisc/main.cpp" ]; then
  targets+=(mkdisc)
  have_mkdisc=1
fi
cmake --build "$host" --target "${targets[@]}" --parallel "$(nproc 2>/dev/null || echo 2)" \
  >/dev/null

# The prefix is the one of the desktop program's tests, made once per build folder.
source "$root/tests/win32/wine-env.sh"
find_wine
setup_prefix
work=$(mktemp -d)
trap '"$WINESERVER" -w; rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY
cd "$work"

run_windows() { "$wine" "$exe" "$@" 2>windows-stderr.txt | tr -d '\r'; }
# fail MESSAGE [LOG]
fail() {
  echo "windows-smoke: $1" >&2
  if [ $# -gt 1 ]; then tr -d '\r' <"$2" | head -20 >&2; fi
  exit 1
}

echo "windows-smoke: --list"
"$host/cli/reelout-cli" --names en --list >linux-list.txt
run_windows --names en --list >windows-list.txt || fail "reelout-cli.exe --list failed" \
  windows-stderr.txt
if ! cmp -s linux-list.txt windows-list.txt; then
  echo "windows-smoke: --list differs between the Linux and the Windows build" >&2
  diff linux-list.txt windows-list.txt | head -20 >&2
  exit 1
fi

echo "windows-smoke: --drives"
drives=$(run_windows --drives) || fail "reelout-cli.exe --drives failed" windows-stderr.txt
[ -n "$drives" ] || fail "--drives printed nothing"
printf '%s\n' "$drives" | sed 's/^/  /'

if [ "$have_mkdisc" -eq 0 ]; then
  echo "windows-smoke: tools/mkdisc is not there yet; only --list and --drives checked."
  exit 0
fi

echo "windows-smoke: extraction from a mastered image"
"$host/tools/mkdisc/mkdisc" --output disc.iso --movies 1,2 --frames 6 --width-mb 8 \
  --height-mb 6 >/dev/null
# Japanese names, so the wide file API is what writes the files.
# The rewriter's diagnostics go to both streams; they are not compared.
# With --mkv: the Matroska files of both systems must be the same bytes too.
"$host/cli/reelout-cli" --disc disc.iso --output linux --names ja --quiet --mkv 1,2 \
  >linux-stdout.txt 2>linux-stderr.txt || fail "the Linux extraction failed" linux-stderr.txt
run_windows --disc disc.iso --output windows --names ja --quiet --mkv 1,2 >windows-stdout.txt ||
  fail "the Windows extraction failed" windows-stderr.txt

(cd linux && find . -type f | sort) >linux-files.txt
(cd windows && find . -type f | sort) >windows-files.txt
if [ ! -s linux-files.txt ] || ! cmp -s linux-files.txt windows-files.txt; then
  echo "windows-smoke: the two builds wrote different files" >&2
  diff linux-files.txt windows-files.txt | head -20 >&2
  cat windows-stderr.txt >&2
  exit 1
fi
while IFS= read -r file; do
  if ! cmp -s "linux/$file" "windows/$file"; then
    echo "windows-smoke: $file differs between the Linux and the Windows build" >&2
    exit 1
  fi
done <linux-files.txt
echo "windows-smoke: $(wc -l <linux-files.txt) files identical; passed."
