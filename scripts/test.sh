#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build, the sanitizer build
# (AddressSanitizer + UndefinedBehaviorSanitizer) and the Windows build under Wine.
source "$(dirname "$0")/common.sh"

install_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${GUI_PACKAGES[@]}" \
  "${WINDOWS_PACKAGES[@]}"

echo "== Formatting"
(cd "$REPO_ROOT" && git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror)

echo "== Build and test (warnings are errors)"
configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREELOUT_WERROR=ON
ctest --test-dir "$REPO_ROOT/build" --output-on-failure -j "$JOBS"

echo "== Build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug -DREELOUT_WERROR=ON \
  -DREELOUT_SANITIZE=ON -DREELOUT_BENCHMARKS=OFF -DREELOUT_GUI=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$REPO_ROOT/build-asan" --output-on-failure -j "$JOBS"

if [ -x "$REPO_ROOT/scripts/windows-build.sh" ]; then
  echo "== Windows build and smoke run under Wine"
  "$REPO_ROOT/scripts/windows-build.sh"
  "$REPO_ROOT/scripts/windows-smoke.sh"
fi
echo "All tests passed."
