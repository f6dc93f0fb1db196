#!/bin/sh
# Cross-builds the Windows programs with mingw-w64 into build-mingw/: the command line program
# and the desktop program with its English resources.
#   scripts/windows-build.sh [extra cmake arguments]
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-mingw"

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1; then
  echo "windows-build: x86_64-w64-mingw32-g++-posix not found (package g++-mingw-w64-x86-64-posix)" >&2
  exit 1
fi

generator=
if command -v ninja >/dev/null 2>&1; then generator="-G Ninja"; fi

# shellcheck disable=SC2086
cmake -S "$root" -B "$build" $generator \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DREELOUT_WERROR=ON -DREELOUT_TESTS=OFF -DREELOUT_BENCHMARKS=OFF -DREELOUT_GUI=OFF "$@"
# reelout_driver works the desktop program's dialogs in the Wine tests.
cmake --build "$build" --target reelout-cli Reelout Reelout_ENG reelout_driver reelout_lacking_language reelout_mux \
  --parallel "$(nproc 2>/dev/null || echo 2)"
echo "windows-build: $build/cli/reelout-cli.exe"
echo "windows-build: $build/ui/win32/Reelout.exe and Reelout.ENG"
