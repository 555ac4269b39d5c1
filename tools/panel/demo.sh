#!/usr/bin/env bash
# Writes the panel in its three looks (default values, meter 0.5) through both canvases:
#   tools/panel/demo.sh <linux-build-dir> <windows-build-dir> <outdir>
# giving panel-<look>-cairo.png (native) and panel-<look>-gdiplus.png (GDI+ under wine).
# Wine has neither Arial nor Consolas; its prefix is told to use the fonts that the cairo
# canvas puts in their place, so the two pictures can be compared side by side.
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 <linux-build-dir> <windows-build-dir> <outdir>" >&2; exit 2; }
linux=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
mkdir -p "$3"
out=$(cd "$3" && pwd)
wine_run="$(cd "$(dirname "$0")/.." && pwd)/wine-run.sh"
native="$linux/tools/panel/kalmoro-panel"
exe="$windows/tools/panel/kalmoro-panel.exe"

export KALMORO_WINE_ROOT="$windows/tools/panel" # the prefix the exe runs in
for face in "Arial=Liberation Sans" "Consolas=DejaVu Sans Mono"; do
  "$wine_run" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "${face%%=*}" /t REG_SZ /d "${face#*=}" /f \
    >/dev/null 2>&1
done

looks=(original vintage silver)
for look in 0 1 2; do
  name=panel-${looks[$look]}
  "$native" --look "$look" --meter 0.5 --out "$out/$name-cairo.png"
  # wine sees the output folder as its current directory
  (cd "$out" && "$wine_run" "$exe" --look "$look" --meter 0.5 --out "$name-gdiplus.png" 2>/dev/null)
  echo "$out/$name-cairo.png  $out/$name-gdiplus.png"
done
