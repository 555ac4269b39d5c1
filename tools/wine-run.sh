#!/usr/bin/env bash
# Runs a Windows program of the `windows` build under wine64, in a private prefix inside its
# build tree, on a virtual X display. Used as CMake's cross-compiling emulator, so ctest runs
# the Windows test binaries through it.
set -euo pipefail
prog=$1; shift
# One prefix per build tree (the folder holding CMakeCache.txt): creating one costs seconds.
build_root() {
  local dir
  dir=$(cd "$(dirname "$prog")" && pwd)
  while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
  [ "$dir" = / ] && dir=$(cd "$(dirname "$prog")" && pwd)
  echo "$dir"
}
prefix_root=${KALMORO_WINE_ROOT:-"$(build_root)"}
export WINEPREFIX="$prefix_root/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot --init >/dev/null 2>&1 || true
  wineserver -w || true
fi
# Large enough for the editor at content scale 2 (1800 x 1120) in a window with its frame: wine
# keeps no pixels of a window beyond the screen's edge.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1200x24" "$wine" "$prog" "$@"
fi
exec "$wine" "$prog" "$@"
