#!/usr/bin/env bash
# Kalmoro in a real host: Ardour 7 without its GUI (ardour7-lua on the None (Dummy) backend)
# loads the built Linux bundles, the VST 3 and the LV2 (its stereo and its mono plug-in, the
# latter on a mono track), and five cases check on each what a user of Ardour meets:
#   render    a file played through a track with the plug-in and exported by Ardour's bounce
#             through the whole track equals kalmoro-render's output on the same input and
#             setting (Manual, so no LFO phase plays a part), to float rounding
#   bypass    Ardour's bypass button reaches the plug-in's bypass parameter (VST 3's Bypass,
#             LV2's enabled port) and leaves the processor running; the bounce is then the dry
#             input to the sample; the bypass survives a save and reload, and switched off
#             again, the bounce is the render case's once more
#   restore   a saved and reloaded session brings back the eleven values (and the VST 3's
#             panel look)
#   inactive  values set while the processor is deactivated survive a save and reload
#   presets   the factory presets are found through Ardour's preset lookup and load the
#             presets' values: the VST 3's placed as the packages place them for one user, the
#             LV2's in its bundle
# Ardour's side is host.lua, the file work check.py. Everything, sessions, logs and WAV files,
# is left in the scratch folder for a look after a failure.
# Usage: ardour-test.sh <build dir>
set -uo pipefail
build=$(cd "$1" && pwd) || exit 1
here=$(cd "$(dirname "$0")" && pwd)
work=$build/tests/ardour/scratch
bundle=$build/Kalmoro.vst3
lv2_bundle=$build/Kalmoro.lv2
render=$build/tools/render/kalmoro-render
# The plug-ins, as host.lua names them; lv2-mono is the mono one.
plugins=(vst3 lv2 lv2-mono)

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

rm -rf "$work" && mkdir -p "$work" || exit 1

# A private HOME in the scratch folder, so that Ardour's configuration, plug-in cache and preset
# folders are the test's own and nothing of the user's is read or touched.
export HOME=$work/home
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME
# Only this bundle where Ardour looks for VST 3 plug-ins (the build tree holds other copies).
mkdir -p "$work/vst3" && ln -s "$bundle" "$work/vst3/Kalmoro.vst3" || exit 1
export VST3_PATH=$work/vst3
# And only this one where it looks for LV2 bundles (besides the ones it ships). LV2 needs no scan.
mkdir -p "$work/lv2" && ln -s "$lv2_bundle" "$work/lv2/Kalmoro.lv2" || exit 1
export LV2_PATH=$work/lv2

# ardour7-lua only reads the plug-in cache; the scanner fills it.
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f "$work/vst3/Kalmoro.vst3" \
  > "$work/scan.log" 2>&1 || { echo "FAIL: Ardour's scanner refuses the bundle: $(cat "$work/scan.log")"; exit 1; }

# in_ardour <name> <step> <plug-in> <session folder> <arguments>: one run of host.lua, logged to
# <name>.log, its findings in <name>.results and its failed checks counted. Ardour's own session
# code crashes now and then, with or without a plug-in: a run that dies by a signal is run again
# from the session folder as it was, at most three more times. A finished run is never run
# again, whatever it found.
in_ardour() {
  local name=$1 step=$2 plugin=$3 session=$4
  shift 4
  local before=$work/$name.before attempt status
  [ -d "$session" ] && { cp -a "$session" "$before" || return 1; }
  for attempt in 1 2 3 4; do
    rm -rf "$session"
    [ -d "$before" ] && { cp -a "$before" "$session" || return 1; }
    timeout 120 ardour7-lua "$here/host.lua" "$step" "$plugin" "$session" "$work/$name.results" "$@" \
      > "$work/$name.log" 2>&1
    status=$?
    [ "$status" -gt 128 ] || break
    mv "$work/$name.log" "$work/$name.crash-$attempt.log"
    echo "$name: Ardour died (signal $((status - 128))) on attempt $attempt" | tee -a "$work/crashes.log"
  done
  rm -rf "$before"
  if [ "$status" -ne 0 ] || ! tail -n 1 "$work/$name.results" 2>/dev/null | grep -qx "done"; then
    fail "$name: ardour7-lua $step ended with status $status: $(grep -E 'Error|FATAL|ERROR' "$work/$name.log" | tail -3)"
    return 1
  fi
  local line
  while IFS= read -r line; do
    fail "$name: ${line#FAIL: }"
  done < <(grep '^FAIL: ' "$work/$name.results")
}

# render and bypass: a stereo test signal, a sweep on the left and pink noise on the right (so
# a swap of channels shows), -6 dBFS, through the track and compared with kalmoro-render's output
# (of the VST 3); the mono plug-in gets the sweep alone. Each parameter value's normalized form
# is exact in a float, as Ardour keeps it (the VST 3's) and as the LV2 computes it from the
# plain port value; Mode 0 is Manual.
frames=24000
input=$work/input.wav
mono_input=$work/input-mono.wav
if ! sox -R -n -r 48000 -c 2 -e floating-point -b 32 "$input" synth "${frames}s" sine 200-6000 pinknoise gain -6 ||
  ! sox "$input" "$mono_input" remix 1; then
  fail "sox cannot make the test input"
fi
manual=(Centre=800 Resonance=4.625 Blend=75 Input=-6 Output=-1.5)
settings=(--set Mode=Manual)
for setting in "${manual[@]}"; do settings+=(--set "$setting"); done
for file in "$input" "$mono_input"; do
  rendered=${file%.wav}-kalmoro-render.wav
  "$render" --plugin "$bundle" "${settings[@]}" "$file" "$rendered" > "$work/kalmoro-render.log" 2>&1 ||
    fail "render: kalmoro-render failed on $file: $(cat "$work/kalmoro-render.log")"
done

# region_files <session folder> <name> <plug-in>: the mono source files Ardour wrote for the
# region <name>, one for each channel, left to right.
region_files() {
  if [ "$3" = lv2-mono ]; then
    find "$1/interchange" -name "$2.wav"
  else
    find "$1/interchange" -name "$2%L.wav" && find "$1/interchange" -name "$2%R.wav"
  fi
}
# same_as <name> <session folder> <region> <plug-in> <file> <tolerance>: the bounced region, its
# sides as one file, is <file> to <tolerance>.
same_as() {
  local name=$1 files joined=$work/$1.wav
  mapfile -t files < <(region_files "$2" "$3" "$4")
  if [ "${#files[@]}" -eq 1 ]; then
    sox -V1 "${files[0]}" -e floating-point -b 32 "$joined"
  elif [ "${#files[@]}" -eq 2 ]; then
    sox -V1 -M "${files[@]}" -e floating-point -b 32 "$joined"
  else
    false
  fi || {
    fail "$name: no bounced $3 in $2/interchange"
    return
  }
  python3 "$here/check.py" same-audio "$joined" "$5" "$6" > "$work/$name-compare.log" 2>&1 ||
    fail "$name: Ardour's output differs from $(basename "$5"): $(cat "$work/$name-compare.log")"
}

for plugin in "${plugins[@]}"; do
  session=$work/$plugin-render
  source=$input
  [ "$plugin" = lv2-mono ] && source=$mono_input
  want=${source%.wav}-kalmoro-render.wav
  in_ardour "$plugin-render-create" create "$plugin" "$session" "$frames" active Mode=0 "${manual[@]}" || continue
  mapfile -t files < <(region_files "$session" input "$plugin")
  [ "${#files[@]}" -gt 0 ] || fail "$plugin render: the bounce left no input region in $session/interchange"
  for ((channel = 1; channel <= ${#files[@]}; channel++)); do
    sox "$source" -e floating-point -b 32 "${files[channel - 1]}" remix $channel ||
      fail "$plugin render: sox cannot write ${files[channel - 1]}"
  done
  # Both hosts run the plug-in on 32-bit float buffers with the same normalized values, so the
  # two agree to the sample; the tolerance leaves room for float rounding alone (a value that
  # Ardour, which keeps a VST 3's normalized values and an LV2's plain ones as floats, had
  # rounded would move the output by about that). Bypassed, the plug-in copies its input, and
  # Ardour's track adds nothing.
  in_ardour "$plugin-render-bounce" reload "$plugin" "$session" "$frames" Mode=0 "${manual[@]}" &&
    same_as "$plugin-render" "$session" output "$plugin" "$want" 1e-6
  if in_ardour "$plugin-bypass-on" bypass "$plugin" "$session" "$frames" on Mode=0 "${manual[@]}"; then
    same_as "$plugin-bypass-on" "$session" bypass-on "$plugin" "$source" 0
    in_ardour "$plugin-bypass-off" bypass "$plugin" "$session" "$frames" off Mode=0 "${manual[@]}" &&
      same_as "$plugin-bypass-off" "$session" bypass-off "$plugin" "$want" 1e-6
  fi
done

# restore: every value away from its default, and for the VST 3 the look SILVER (2). Ardour's
# Lua cannot reach a controller's state, so the look is written into the saved session's
# controller state, where Ardour keeps it; the reloaded session, saved again, must hold it
# still. The LV2's enabled port is Bypass's inverse.
restore=(Rate=1 Centre=2000 Depth=2.5 Blend=30 Resonance=5.5 Input=3 Output=-9 Bypass=1 Waveform=2 Mode=0 Range=1)
silver=2
for plugin in "${plugins[@]}"; do
  session=$work/$plugin-restore
  values=("${restore[@]}")
  [ "$plugin" = vst3 ] || values=("${restore[@]/#Bypass=1/Enabled=0}")
  in_ardour "$plugin-restore-create" create "$plugin" "$session" 0 active "${values[@]}" || continue
  if [ "$plugin" = vst3 ] && ! python3 "$here/check.py" look "$session/kalmoro.ardour" "$silver"; then
    fail "$plugin restore: cannot write the look into the saved session"
  elif in_ardour "$plugin-restore-reload" reload "$plugin" "$session" 0 "${values[@]}" && [ "$plugin" = vst3 ]; then
    look=$(python3 "$here/check.py" look "$session/resaved.ardour")
    [ "$look" = "$silver" ] || fail "$plugin restore: the look is '$look' after the reload, expected $silver"
  fi
done

# inactive: the processor is deactivated before the values are set, so it processes none of
# them. For the VST 3 Ardour saves the values it holds as the ports and what the plug-in's
# getState writes as the chunk; on reload the chunk has the last word (setState, then
# setComponentState on the controller), so the values come back only if the plug-in's own state
# has them. An LV2's values are its ports' alone.
inactive=(Centre=1000 Depth=0 Blend=100 Resonance=5)
for plugin in "${plugins[@]}"; do
  in_ardour "$plugin-inactive-create" create "$plugin" "$work/$plugin-inactive" 0 inactive "${inactive[@]}" &&
    in_ardour "$plugin-inactive-reload" reload "$plugin" "$work/$plugin-inactive" 0 "${inactive[@]}"
done

# presets: the VST 3's where the packages put them for one user (the .tar.gz unpacked into
# ~/.vst3); the LV2's come in its bundle.
user_presets="$HOME/.vst3/presets/Kalmoro DSP/Kalmoro"
for plugin in "${plugins[@]}"; do
  if [ "$plugin" = vst3 ] &&
    ! { mkdir -p "$user_presets" && cp "$bundle"/Contents/Resources/Presets/*.vstpreset "$user_presets/"; }; then
    fail "$plugin presets: cannot place the factory presets in $user_presets"
  else
    in_ardour "$plugin-presets" presets "$plugin" "$work/$plugin-presets"
  fi
done

[ "$failures" -eq 0 ] && echo "all Ardour checks passed"
exit $((failures > 0))
