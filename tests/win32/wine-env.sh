# What the Windows program's runs under Wine share: finding Wine, the test's own prefix, the
# locales, a virtual screen and the settings of each run. Sourced, not run.
#
# Wine takes the user locale (and so the locale identifier the program sees) from LANG and
# LC_MESSAGES; glibc must know the locale, so ours are compiled into the build folder when
# the system has none.

WINE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
WINE_BUILD="$WINE_ROOT/build-mingw"

# Sets WINE and WINESERVER; returns 1 when Wine is not installed.
find_wine() {
  WINE= WINESERVER=
  local candidate
  for candidate in wine64 /usr/lib/wine/wine64 wine; do
    if command -v "$candidate" >/dev/null 2>&1; then WINE=$(command -v "$candidate"); break; fi
  done
  for candidate in wineserver /usr/lib/wine/wineserver wineserver64; do
    if command -v "$candidate" >/dev/null 2>&1; then
      WINESERVER=$(command -v "$candidate")
      break
    fi
  done
  [ -n "$WINE" ] && [ -n "$WINESERVER" ]
}

# skip_or_fail NAME MESSAGE: in CI a missing tool fails the run; elsewhere it skips, visibly.
skip_or_fail() {
  if [ "${CI:-}" = "true" ]; then
    echo "$1: $2 (required in CI)" >&2
    exit 1
  fi
  echo "$1: SKIPPED: $2"
  exit 0
}

# require_windows_build NAME: the programs of scripts/windows-build.sh are there.
require_windows_build() {
  local file
  for file in ui/win32/Reelout.exe ui/win32/Reelout.ENG tests/win32/reelout_driver.exe; do
    [ -f "$WINE_BUILD/$file" ] ||
      { echo "$1: $file is missing; run scripts/windows-build.sh" >&2; exit 1; }
  done
}

# build_host_tools TARGET...: the Linux programs the runs compare with, in build-mingw/host
# (sets HOST_BUILD).
build_host_tools() {
  HOST_BUILD="$WINE_BUILD/host"
  local generator=()
  if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
  cmake -S "$WINE_ROOT" -B "$HOST_BUILD" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DREELOUT_TESTS=OFF -DREELOUT_BENCHMARKS=OFF -DREELOUT_GUI=OFF >/dev/null
  cmake --build "$HOST_BUILD" --target "$@" --parallel "$(nproc 2>/dev/null || echo 2)" >/dev/null
}

# The prefix of these tests, made once per build folder (the first one takes a while).
setup_prefix() {
  export WINEPREFIX="$WINE_BUILD/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    local start=$SECONDS
    (unset DISPLAY; "$WINE" wineboot -i >/dev/null 2>&1) || true
    "$WINESERVER" -w
    [ -f "$WINEPREFIX/system.reg" ] || { echo "wine: the prefix was not created" >&2; exit 1; }
    echo "wine: prefix created in $((SECONDS - start)) s"
  fi
  # Wine's own fonts (Marlett draws the caption buttons) from fonts-wine, where this build of
  # Wine does not look for them by itself.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  if [ -d /usr/share/wine/fonts ] && [ ! -f "$fonts/marlett.ttf" ]; then
    mkdir -p "$fonts"
    cp /usr/share/wine/fonts/* "$fonts/"
  fi
}

# ja_JP.UTF-8 and en_US.UTF-8 as glibc needs them for LANG to take effect.
setup_locales() {
  local name have
  have=$(locale -a 2>/dev/null | tr 'A-Z' 'a-z')
  for name in ja_JP en_US; do
    local lower
    lower=$(echo "$name.utf8" | tr 'A-Z' 'a-z')
    printf '%s\n' "$have" | grep -qx "$lower" && continue
    export LOCPATH="$WINE_BUILD/locale"
    [ -d "$LOCPATH/$name.UTF-8" ] && continue
    mkdir -p "$LOCPATH"
    localedef -i "$name" -f UTF-8 "$LOCPATH/$name.UTF-8" >/dev/null 2>&1 ||
      [ -d "$LOCPATH/$name.UTF-8" ] || { echo "wine: localedef $name failed" >&2; exit 1; }
  done
}

# A virtual screen of its own (Xvfb picks a free display number); stopped at exit.
start_screen() {
  command -v Xvfb >/dev/null 2>&1 || skip_or_fail "${1:-wine}" "Xvfb is not installed"
  local number_file
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  XVFB_PID=$!
  local i
  for i in $(seq 100); do
    [ -s "$number_file" ] && break
    sleep 0.05
  done
  [ -s "$number_file" ] || { echo "wine: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -1 "$number_file")"
  rm -f "$number_file"
}

stop_screen() {
  if [ -n "${XVFB_PID:-}" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
  XVFB_PID=
}

# The Windows path of a file of this machine, through Wine's drive Z:.
windows_path() {
  printf 'Z:%s' "$1" | tr '/' '\\'
}

# wine_settings LANG: the registry values each run needs. Wine rewrites the font substitutes
# when the locale's code page changes, so they are set again for every run:
# - no window manager here, and unmanaged windows spare the wait for one at every window;
# - the dialog fonts, and the templates' Japanese font which only Windows has, come from
#   Noto Sans CJK, so Japanese renders whatever the locale.
wine_settings() {
  local reg="$WINEPREFIX/reelout-settings.reg"
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n"Managed"="N"\r\n\r\n'
    printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n'
    printf '"MS Shell Dlg"="Noto Sans CJK JP"\r\n"MS Shell Dlg 2"="Noto Sans CJK JP"\r\n'
    printf '"ＭＳ Ｐゴシック"="Noto Sans CJK JP"\r\n"MS PGothic"="Noto Sans CJK JP"\r\n\r\n'
  } | iconv -f UTF-8 -t UTF-16 >"$reg"
  LANG=$1 LC_ALL=$1 "$WINE" regedit /S "$(windows_path "$reg")" >/dev/null 2>&1
  # A GUI run after one that started the server without a screen must find it gone.
  "$WINESERVER" -w
}

# in_wine LANG PROGRAM ARGS...: a run on the virtual screen under the locale.
in_wine() {
  local lang=$1
  shift
  LANG=$lang LC_ALL=$lang "$WINE" "$@"
}
