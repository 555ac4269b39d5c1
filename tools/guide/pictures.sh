#!/usr/bin/env bash
# The pictures of the musicians' guide, docs/guide.md: the panel in its three looks, each set to
# one of the five presets so that its preset key is lit, and the spectrograms of the demo renders.
#   tools/guide/pictures.sh <linux-build-dir> <demo-dir> <picture-dir>
# <demo-dir> must already hold the render-*.png of tools/render/demo.sh. The same build gives the
# same files, so the pictures are committed and the guide shows in a repository browser.
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 <linux-build-dir> <demo-dir> <picture-dir>" >&2; exit 2; }
panel="$1/tools/panel/kalmoro-panel"
demo=$2
pictures=$3
mkdir -p "$pictures"

# Each look at one of the presets, with a meter position its sweep passes through. The guide's
# captions describe exactly these pictures.
"$panel" --look 0 --meter 0.65 --preset 1 --out "$pictures/panel-original.png" # 01 SWEEP, near the top of the sweep
"$panel" --look 1 --meter 0.3 --preset 5 --out "$pictures/panel-vintage.png"   # 05 FALL, near the bottom of a fall
"$panel" --look 2 --meter 0.5 --preset 2 --out "$pictures/panel-silver.png"    # 02 PEDAL, resting at the Centre

for name in dry default manual saw-up saw-down x10; do
  cp "$demo/render-$name.png" "$pictures/render-$name.png"
done
echo "guide: pictures in $pictures"
