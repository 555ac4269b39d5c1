#!/usr/bin/env bash
# Photographs the editor, opened from the built bundles as a host opens them, in each look: the
# Linux editor embedded in an X11 window (editor-linux-<look>.png) and the Windows editor in a
# Win32 window under wine (editor-<look>.png), and at content scale 2.0 as on a HiDPI screen
# (editor-<look>-2.0x.png).
# Usage: tools/editor-shot/demo.sh <linux-build-dir> <windows-build-dir> <out-dir>
set -euo pipefail
linux=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
mkdir -p "$3"
out=$(cd "$3" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

cmake --build "$linux" --target editor-shot -j2 >/dev/null
"$here/../with-display.sh" "$linux/tools/editor-shot/editor-shot" "$linux/Kalmoro.vst3" "$out"

cmake --build "$windows" --target editor-shot -j2 >/dev/null
# Wine runs the program with / as drive Z:, so absolute paths reach it unchanged.
KALMORO_WINE_ROOT="$windows" "$here/../wine-run.sh" "$windows/tools/editor-shot/editor-shot.exe" \
  "$windows/Kalmoro.vst3" "$out"
KALMORO_WINE_ROOT="$windows" "$here/../wine-run.sh" "$windows/tools/editor-shot/editor-shot.exe" \
  --scale 2.0 "$windows/Kalmoro.vst3" "$out"
