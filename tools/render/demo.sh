#!/usr/bin/env bash
# Renders the built-in demo (a sawtooth chord over pink noise, 6 s) through the Linux bundle in
# several settings, and draws a spectrogram of each (0 to 3 kHz, where the sweep moves).
# Usage: tools/render/demo.sh <linux-build-dir> <out-dir>
set -euo pipefail
build=$1
out=$2
render="$build/tools/render/kalmoro-render"
mkdir -p "$out"

# render <name> [--set NAME=VALUE ...]
render() {
  local name=$1
  shift
  local wav="$out/render-$name.wav"
  "$render" --plugin "$build/Kalmoro.vst3" "$@" "$wav"
  # -V1: sox warns about libsndfile's float WAV header, which every reader takes.
  sox -V1 "$wav" -n remix 1 rate 6k spectrogram -z 70 -x 900 -y 400 \
    -t "Kalmoro, $name: ${*:-defaults}" -o "$out/render-$name.png"
}

render dry --set Bypass=On
render default
render saw-up --set "Waveform=Saw up"
render saw-down --set "Waveform=Saw down"
render manual --set Mode=Manual
render x10 --set Range=x10
