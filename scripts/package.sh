#!/usr/bin/env bash
# Makes the packages of a release with CPack and checks what can be checked without running
# them:
#   scripts/package.sh deb       the Debian package, from build/: build/packages/reelout_*.deb
#   scripts/package.sh windows   the Windows zip, from build-mingw/:
#                                build-mingw/packages/reelout-*-windows-x64.zip
# Each reuses its build folder when it is there (as scripts/test.sh leaves them) and makes it
# otherwise.
source "$(dirname "$0")/common.sh"

# The DLLs every Windows has; a program that imports any other would not start on a fresh one.
SYSTEM_DLLS="advapi32 comctl32 comdlg32 gdi32 kernel32 msvcrt ole32 oleaut32 shell32 shlwapi \
user32 uxtheme version"

usage() {
  echo "usage: scripts/package.sh deb|windows" >&2
  exit 2
}

# only_file PATTERN: the one file the pattern names.
only_file() {
  local files
  mapfile -t files < <(compgen -G "$1")
  [ ${#files[@]} -eq 1 ] || { echo "package: expected one $1, found ${#files[@]}" >&2; exit 1; }
  printf '%s\n' "${files[0]}"
}

make_deb() {
  install_packages "${BUILD_PACKAGES[@]}" "${GUI_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
  local build="$REPO_ROOT/build"
  if [ ! -f "$build/CMakeCache.txt" ]; then
    configure_and_build build -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
      -DREELOUT_WERROR=ON -DREELOUT_GUI=ON
  fi
  rm -rf "$build/packages"
  (cd "$build" && cpack -G DEB >/dev/null)
  local deb
  deb=$(only_file "$build/packages/reelout_*.deb")
  # A build folder configured without Qt would make a package without the desktop program.
  local contents
  contents=$(dpkg-deb -c "$deb")
  grep -q ' \./usr/bin/reelout$' <<<"$contents" ||
    { echo "package: $deb lacks the desktop program (is Qt 6 installed?)" >&2; exit 1; }
  dpkg-deb -f "$deb" Package Version Depends Suggests
  # lintian refuses nothing for running as root, but says so on every run.
  lintian --fail-on error --info "$deb" 2> >(grep -v 'running with root privileges' >&2)
  echo "package: $deb"
}

# check_imports FILE...: every DLL the Windows programs import comes with Windows.
check_imports() {
  local file dll bad=0
  for file in "$@"; do
    echo "$(basename "$file") imports:"
    while read -r dll; do
      echo "  $dll"
      case " $SYSTEM_DLLS " in
        *" ${dll,,} "*) ;;
        *)
          echo "package: $(basename "$file") imports $dll, which a fresh Windows lacks" >&2
          bad=1
          ;;
      esac
    done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: \(.*\)\.[dD][lL][lL]$/\1/p')
  done
  [ "$bad" -eq 0 ]
}

make_windows() {
  install_packages "${BUILD_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
  local build="$REPO_ROOT/build-mingw"
  "$REPO_ROOT/scripts/windows-build.sh" >/dev/null
  rm -rf "$build/packages"
  (cd "$build" && cpack -G ZIP >/dev/null)
  local zip unpacked
  zip=$(only_file "$build/packages/reelout-*-windows-x64.zip")
  unzip -l "$zip"
  unpacked=$(mktemp -d)
  trap 'rm -rf "$unpacked"' RETURN
  unzip -q "$zip" -d "$unpacked"
  check_imports "$unpacked"/*/*.exe "$unpacked"/*/Reelout.ENG
  echo "package: $zip"
}

case "${1:-}" in
  deb) make_deb ;;
  windows) make_windows ;;
  *) usage ;;
esac
