#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build, the sanitizer build
# (AddressSanitizer + UndefinedBehaviorSanitizer), the threads under ThreadSanitizer and the
# Windows build under Wine.
source "$(dirname "$0")/common.sh"

install_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${PLAYER_PACKAGES[@]}" \
  "${GUI_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"

# In CI a missing decoder fails its tests, and any test that still skips fails the run: nothing
# passes there unchecked. Elsewhere a skip stays, with its message and a count at the end.
REQUIRE_TOOLS=OFF
[ "${CI:-}" = true ] && REQUIRE_TOOLS=ON

# run_tests DIR [ctest options...]
# A test that hangs fails after ten minutes instead of holding the run to its end.
run_tests() {
  local dir=$1
  shift
  local log="$REPO_ROOT/$dir/ctest.log"
  ctest --test-dir "$REPO_ROOT/$dir" --output-on-failure --no-tests=error --timeout 600 -j "$JOBS" "$@" |
    tee "$log"
  local skipped
  skipped=$(grep -c ' (Skipped)$' "$log" || true)
  [ "$skipped" -eq 0 ] && return 0
  if [ "$REQUIRE_TOOLS" = ON ]; then
    echo "error: $skipped tests of $dir were skipped" >&2
    return 1
  fi
  echo "warning: $skipped tests of $dir were skipped (in CI that is a failure)" >&2
}

# stage NAME: a heading with the minutes and seconds since the start, to see where a run goes.
stage() {
  printf '== %s  (at %dm%02ds)\n' "$1" $((SECONDS / 60)) $((SECONDS % 60))
}

stage "Formatting"
(cd "$REPO_ROOT" && git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror)

stage "Build and test (warnings are errors)"
# The builds here carry line tables at most: full debug information costs a third of the
# compile time, which is most of a run on two cores, and sanitizer reports need only lines.
configure_and_build build -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DREELOUT_WERROR=ON \
  -DREELOUT_REQUIRE_TOOLS=$REQUIRE_TOOLS
run_tests build

stage "Build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DREELOUT_WERROR=ON \
  -DREELOUT_SANITIZE=ON -DREELOUT_BENCHMARKS=OFF -DREELOUT_REQUIRE_TOOLS=$REQUIRE_TOOLS
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_tests build-asan

stage "Build and test the threads under ThreadSanitizer"
# Only what runs threads: the movie stream's reader, the engine and its job thread, the drive
# backends, the desktop program.
configure_and_build build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DREELOUT_WERROR=ON \
  -DREELOUT_THREAD_SANITIZER=ON -DREELOUT_BENCHMARKS=OFF -DREELOUT_GUI=ON \
  -DREELOUT_REQUIRE_TOOLS=$REQUIRE_TOOLS -- --target disc_tests job_tests drive_tests desktop_tests ui_tests
# The suppressions cover what ThreadSanitizer cannot see inside Qt, which is not built with it.
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions="$REPO_ROOT/tests/ui/tsan_suppressions.txt" \
  run_tests build-tsan -L '^(disc_tests|job_tests|drive_tests|desktop_tests|ui_tests)$'

stage "Fuzz targets under AddressSanitizer and UndefinedBehaviorSanitizer, a minute each at once"
"$REPO_ROOT/scripts/fuzz.sh" 60

if [ -x "$REPO_ROOT/scripts/windows-build.sh" ]; then
  stage "Windows build and smoke run under Wine"
  "$REPO_ROOT/scripts/windows-build.sh"
  "$REPO_ROOT/scripts/windows-smoke.sh"
  "$REPO_ROOT/tests/win32/run-wine-tests.sh"
fi
stage "The packages: the Debian package and the Windows zip, unpacked and run"
"$REPO_ROOT/scripts/package.sh" deb
"$REPO_ROOT/scripts/package.sh" windows
"$REPO_ROOT/scripts/package-smoke.sh"

stage "The drive backend against a real kernel's DVD drive in a virtual machine"
"$REPO_ROOT/scripts/drive-vm-test.sh"
printf 'All tests passed in %dm%02ds.\n' $((SECONDS / 60)) $((SECONDS % 60))
