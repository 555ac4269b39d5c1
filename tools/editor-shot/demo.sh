#!/usr/bin/env bash
# Photographs the Windows editor, opened from the built bundle as a host opens it, in each look.
# Usage: tools/editor-shot/demo.sh <windows-build-dir> <out-dir>
set -euo pipefail
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

cmake --build "$build" --target editor-shot -j2 >/dev/null
# Wine runs the program with / as drive Z:, so absolute paths reach it unchanged.
KALMORO_WINE_ROOT="$build" "$here/../wine-run.sh" "$build/tools/editor-shot/editor-shot.exe" \
  "$build/Kalmoro.vst3" "$out"
