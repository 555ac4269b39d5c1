#!/usr/bin/env bash
# A cross build's bundles beside the native build's, as hosts of either processor meet them:
# - the target's kalmoro-render (under emulation) renders through the target's Kalmoro.vst3 the
#   very samples that the native kalmoro-render renders through the native bundle, in 32-bit and
#   in 64-bit processing, at the defaults, in Manual, with the falling saw at x10 and bypassed;
# - a host offered the other processor's bundle, or its module by path, loads nothing, says so
#   and ends with an error, not a crash (the native lv2file likewise with the target's Kalmoro.lv2);
# - one Kalmoro.vst3 with both modules, each in its own Contents/ folder, gives each host its own.
# Usage: arch-test.sh <target kalmoro-render> <target build> <native kalmoro-render> <native build>
#        <work folder>
set -uo pipefail
target_render=$1
target=$2
native_render=$3
native=$4
work=$5
. "$(dirname "$0")/../packaging/common.sh"
wav=$(dirname "$0")/../support/wav.py
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1

# Two seconds of two sweeping tones: emulation runs many times slower than the native code.
sox -n -r 48000 -c 2 -e floating-point -b 32 input.wav synth 2 sine 200-4000 sine 300-2000 ||
  fail "sox cannot make the input"

# same <name> <bundle for both> <options...>: both hosts render alike.
same() {
  local name=$1 native_bundle=$2 target_bundle=$3
  shift 3
  "$native_render" --plugin "$native_bundle" "$@" input.wav "native-$name.wav" > "native-$name.log" 2>&1 ||
    { fail "$name: the native kalmoro-render: $(cat "native-$name.log")"; return; }
  "$target_render" --plugin "$target_bundle" "$@" input.wav "target-$name.wav" > "target-$name.log" 2>&1 ||
    { fail "$name: the target's kalmoro-render: $(cat "target-$name.log")"; return; }
  python3 "$wav" same-bits "target-$name.wav" "native-$name.wav" > "compare-$name.log" ||
    fail "$name: $(cat "compare-$name.log")"
}
settings=(
  "defaults|"
  "manual|--set Mode=Manual --set Centre=1000 --set Resonance=5"
  "saw-down-x10|--set Waveform=Saw_down --set Range=x10 --set Depth=3"
  "bypassed|--set Bypass=On"
)
for precision in 32 64; do
  options=()
  [ $precision = 64 ] && options=(--double)
  for setting in "${settings[@]}"; do
    read -ra args <<< "${setting#*|}"
    same "${setting%%|*}-$precision" "$native/Kalmoro.vst3" "$target/Kalmoro.vst3" "${options[@]}" "${args[@]//_/ }"
  done
done

# refused <what> <message> <command...>: the command fails with kalmoro-render's error, on no signal.
refused() {
  local what=$1 message=$2 status
  shift 2
  "$@" > refused.log 2>&1
  status=$?
  [ $status -ne 0 ] && [ $status -lt 128 ] || fail "$what: exit status $status, expected a plain error"
  grep -q "cannot load the plug-in: $message" refused.log || fail "$what: not '$message': $(cat refused.log)"
}
target_module=$(find "$target/Kalmoro.vst3/Contents" -name Kalmoro.so)
native_module=$(find "$native/Kalmoro.vst3/Contents" -name Kalmoro.so)
target_folder=$(basename "$(dirname "$target_module")")
native_folder=$(basename "$(dirname "$native_module")")
refused "the native host offered the target's bundle" "Kalmoro.vst3 has no module for $native_folder, only for $target_folder" \
  "$native_render" --plugin "$target/Kalmoro.vst3" out.wav
refused "the target's host offered the native bundle" "Kalmoro.vst3 has no module for $target_folder, only for $native_folder" \
  "$target_render" --plugin "$native/Kalmoro.vst3" out.wav
refused "the native host given the target's module" "$target_module" "$native_render" --plugin "$target_module" out.wav
refused "the target's host given the native module" "$native_module" "$target_render" --plugin "$native_module" out.wav
[ -e out.wav ] && fail "a refused render left out.wav"
mkdir -p lv2 && ln -sfn "$target/Kalmoro.lv2" lv2/Kalmoro.lv2
LV2_PATH=$work/lv2 lv2file -i input.wav -o lv2file.wav http://kalmoro-dsp.example/lv2/kalmoro > lv2file.log 2>&1
status=$?
[ $status -ne 0 ] && [ $status -lt 128 ] && grep -q "Failed to instantiate" lv2file.log ||
  fail "the native lv2file offered the target's Kalmoro.lv2: exit status $status, $(cat lv2file.log)"

# One bundle for both: the native module added beside the target's.
mkdir -p both && cp -r "$target/Kalmoro.vst3" both/ && cp -r "$(dirname "$native_module")" both/Kalmoro.vst3/Contents/ ||
  fail "cannot make a bundle for both processors"
[ "$(find both/Kalmoro.vst3/Contents -name Kalmoro.so | wc -l)" -eq 2 ] || fail "the bundle for both has not two modules"
same both both/Kalmoro.vst3 both/Kalmoro.vst3 --set Waveform=Triangle
same both-64 both/Kalmoro.vst3 both/Kalmoro.vst3 --double

finish "cross-architecture"
