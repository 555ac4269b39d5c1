#!/usr/bin/env bash
# Kalmoro in a real host: Ardour 7 without its GUI (ardour7-lua on the None (Dummy) backend)
# loads the built Linux bundle, and four cases check what a user of Ardour meets:
#   render    a file played through a track with the plug-in and exported by Ardour's bounce
#             through the whole track equals kalmoro-render's output on the same input and
#             setting (Manual, so no LFO phase plays a part), to float rounding
#   restore   a saved and reloaded session brings back the eleven values and the panel look
#   inactive  values set while the processor is deactivated survive a save and reload
#   presets   the factory presets, placed as the packages place them for one user, are found
#             through Ardour's preset lookup and load the presets' values
# Ardour's side is host.lua, the file work check.py. Everything, sessions, logs and WAV files,
# is left in the scratch folder for a look after a failure.
# Usage: ardour-test.sh <build dir>
set -uo pipefail
build=$(cd "$1" && pwd) || exit 1
here=$(cd "$(dirname "$0")" && pwd)
work=$build/tests/ardour/scratch
bundle=$build/Kalmoro.vst3
render=$build/tools/render/kalmoro-render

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

# ardour7-lua only reads the plug-in cache; the scanner fills it.
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f "$work/vst3/Kalmoro.vst3" \
  > "$work/scan.log" 2>&1 || { echo "FAIL: Ardour's scanner refuses the bundle: $(cat "$work/scan.log")"; exit 1; }

# in_ardour <name> <step> <session folder> <arguments>: one run of host.lua, logged to <name>.log,
# its findings in <name>.results and its failed checks counted. Ardour's own session code
# crashes now and then, with or without a plug-in: a run that dies by a signal is run again
# from the session folder as it was, at most three more times. A finished run is never run
# again, whatever it found.
in_ardour() {
  local name=$1 step=$2 session=$3
  shift 3
  local before=$work/$name.before attempt status
  [ -d "$session" ] && { cp -a "$session" "$before" || return 1; }
  for attempt in 1 2 3 4; do
    rm -rf "$session"
    [ -d "$before" ] && { cp -a "$before" "$session" || return 1; }
    timeout 120 ardour7-lua "$here/host.lua" "$step" "$session" "$work/$name.results" "$@" \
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

# render: a stereo test signal, a sweep on the left and pink noise on the right (so a swap of
# channels shows), -6 dBFS, through the track and compared with kalmoro-render's output. Each
# parameter value's normalized form is exact in a float, as Ardour keeps it; Mode 0 is Manual.
frames=24000
input=$work/input.wav
sox -R -n -r 48000 -c 2 -e floating-point -b 32 "$input" synth "${frames}s" sine 200-6000 pinknoise gain -6 ||
  fail "sox cannot make the test input"
manual=(Centre=800 Resonance=4.625 Blend=75 Input=-6 Output=-1.5)
# region_file <side> <name>: the mono source file Ardour wrote for one side of the region <name>.
region_file() {
  find "$work/render/interchange" -name "$2%$1.wav"
}
if in_ardour render-create create "$work/render" "$frames" active Mode=0 "${manual[@]}"; then
  channel=1
  for side in L R; do
    file=$(region_file $side input)
    if [ -f "$file" ]; then
      sox "$input" -e floating-point -b 32 "$file" remix $channel || fail "render: sox cannot write $file"
    else
      fail "render: the bounce left no input%$side.wav in $work/render/interchange"
    fi
    channel=2
  done
  settings=(--set Mode=Manual)
  for setting in "${manual[@]}"; do settings+=(--set "$setting"); done
  if ! "$render" --plugin "$bundle" "${settings[@]}" "$input" "$work/kalmoro-render.wav" > "$work/kalmoro-render.log" 2>&1; then
    fail "render: kalmoro-render failed: $(cat "$work/kalmoro-render.log")"
  elif in_ardour render-bounce reload "$work/render" "$frames" Mode=0 "${manual[@]}"; then
    if sox -V1 -M "$(region_file L output)" "$(region_file R output)" -e floating-point -b 32 "$work/ardour.wav"; then
      # Both hosts run the plug-in on 32-bit float buffers with the same normalized values, so
      # the two agree to the sample; the tolerance leaves room for float rounding alone (a value
      # that Ardour, which keeps every normalized value as a float, had rounded would move the
      # output by about that).
      python3 "$here/check.py" same-audio "$work/ardour.wav" "$work/kalmoro-render.wav" 1e-6 \
        > "$work/render-compare.log" 2>&1 ||
        fail "render: Ardour's output differs from kalmoro-render's: $(cat "$work/render-compare.log")"
    else
      fail "render: no bounced output%L.wav and output%R.wav in $work/render/interchange"
    fi
  fi
fi

# restore: every value away from its default, and the look SILVER (2). Ardour's Lua cannot reach
# a controller's state, so the look is written into the saved session's controller state, where
# Ardour keeps it; the reloaded session, saved again, must hold it still.
restore=(Rate=1 Centre=2000 Depth=2.5 Blend=30 Resonance=5.5 Input=3 Output=-9 Bypass=1 Waveform=2 Mode=0 Range=1)
silver=2
if in_ardour restore-create create "$work/restore" 0 active "${restore[@]}"; then
  if python3 "$here/check.py" look "$work/restore/kalmoro.ardour" "$silver"; then
    if in_ardour restore-reload reload "$work/restore" 0 "${restore[@]}"; then
      look=$(python3 "$here/check.py" look "$work/restore/resaved.ardour")
      [ "$look" = "$silver" ] || fail "restore: the look is '$look' after the reload, expected $silver"
    fi
  else
    fail "restore: cannot write the look into the saved session"
  fi
fi

# inactive: the processor is deactivated before the values are set, so it processes none of
# them. Ardour saves the values it holds as the ports and what the plug-in's getState writes as
# the chunk; on reload the chunk has the last word (setState, then setComponentState on the
# controller), so the values come back only if the plug-in's own state has them.
inactive=(Centre=1000 Depth=0 Blend=100 Resonance=5)
in_ardour inactive-create create "$work/inactive" 0 inactive "${inactive[@]}" &&
  in_ardour inactive-reload reload "$work/inactive" 0 "${inactive[@]}"

# presets: where the packages put them for one user (the .tar.gz unpacked into ~/.vst3).
user_presets="$HOME/.vst3/presets/Kalmoro DSP/Kalmoro"
if mkdir -p "$user_presets" && cp "$bundle"/Contents/Resources/Presets/*.vstpreset "$user_presets/"; then
  in_ardour presets presets "$work/presets"
else
  fail "presets: cannot place the factory presets in $user_presets"
fi

[ "$failures" -eq 0 ] && echo "all Ardour checks passed"
exit $((failures > 0))
