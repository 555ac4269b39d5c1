#!/usr/bin/env bash
# The main job on built-in material: renders the demo signal through the plug-in in several
# settings (WAV + spectrogram each), draws the panel in its three looks with both drawing
# backends, and photographs the editor in a real window: the Linux one in X11, the Windows one
# under wine.
# Usage: tools/demo.sh <linux-build-dir> <windows-build-dir> <out-dir>
set -euo pipefail
linux_build=$1
windows_build=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"

"$here/render/demo.sh" "$linux_build" "$out"
"$here/guide/pictures.sh" "$linux_build" "$out" "$here/../docs/guide"
"$here/panel/demo.sh" "$linux_build" "$windows_build" "$out"
"$here/editor-shot/demo.sh" "$linux_build" "$windows_build" "$out"

echo "demo: results in $out"
ls -1 "$out"
