# Shared by the quick-start scripts: installing what is missing, configuring and building.
# Sourced, not run.

set -euo pipefail
REPO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# CLI11: the header-only option parser of every program, the Windows ones included.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libcli11-dev)
TEST_PACKAGES=(libgtest-dev libbenchmark-dev ffmpeg clang-format git)
# The other decoders and the muxers and prober the streams are checked with; Python's wave
# module reads the WAV files as players' libraries do.
PLAYER_PACKAGES=(mpeg2dec gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav mkvtoolnix mediainfo
  python3)
# qt6-translations-l10n: Qt's own Japanese texts, those of the standard dialogs.
GUI_PACKAGES=(qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-tools-dev-tools qt6-translations-l10n
  fonts-noto-cjk xvfb xauth)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# The coverage report of the fuzz corpora: llvm-profdata, llvm-cov, llvm-cxxfilt.
FUZZ_COVERAGE_PACKAGES=(llvm-14)
# The benchmarks' peak resident sizes and their arithmetic.
BENCH_PACKAGES=(time bc)
# The virtual machine of the drive test: emulator, the initramfs's shell and its archiver.
VM_PACKAGES=(qemu-system-x86 busybox-static cpio)
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 fonts-wine locales)
# The packages of a release and their checks: CPack's Debian generator needs dpkg-shlibdeps and
# file; the checks read the manual pages, the menu entry and the zip, and find and press the
# Windows program's windows on the virtual screen.
PACKAGE_PACKAGES=(dpkg-dev file lintian desktop-file-utils man-db unzip x11-utils xdotool)

# Installs the Debian packages named that are not installed yet.
install_packages() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# configure_and_build DIR [cmake options...] [-- build options, e.g. --target NAME...]
configure_and_build() {
  local dir=$1
  shift
  local options=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    options+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  cmake -S "$REPO_ROOT" -B "$REPO_ROOT/$dir" -G Ninja "${options[@]}" >/dev/null
  cmake --build "$REPO_ROOT/$dir" -j "$JOBS" "$@"
}
