#!/usr/bin/env bash
# kalmoro-render as a user meets it: what it writes for good input, and for bad input a
# one-line error, a non-zero exit and no output (an existing file left as it was).
# Usage: cli-test.sh <kalmoro-render> <Kalmoro.vst3> <scratch-dir>
set -uo pipefail
render=$(realpath "$1")
bundle=$(realpath -m "$2")
work=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A processor state of eleven doubles after magic and version (all little-endian).
state() { # state <version byte as two hex digits>: every value 0.5
  local half='\x00\x00\x00\x00\x00\x00\xe0\x3f' # 0.5
  printf "\x31\x4c\x41\x4b\x$1\x00\x00\x00"
  for _ in $(seq 11); do printf "$half"; done
}
state 01 > good.state
state 02 > version2.state
head -c 95 good.state > short.state
printf 'not audio\n' > text.wav
sox -n -r 44100 -c 1 mono.wav synth 0.5 saw 220 vol 0.5
sox -n -r 48000 -c 3 three.wav synth 0.2 sine 440
sox -n -r 22050 -c 1 long.wav synth 12 pinknoise vol 0.2

# refused <what> <expected exit> <message pattern> <args...>: must leave keep.wav untouched.
refused() {
  local what=$1 code=$2 pattern=$3
  shift 3
  printf 'keep' > keep.wav
  "$render" --plugin "$bundle" "$@" 2> err.txt > out.txt
  local got=$?
  [ "$got" -eq "$code" ] || fail "$what: exit $got, expected $code"
  grep -q "^kalmoro-render: .*$pattern" err.txt || fail "$what: message '$(head -1 err.txt)' lacks '$pattern'"
  [ "$code" -ne 1 ] || [ "$(wc -l < err.txt)" -eq 1 ] || fail "$what: error is not one line: $(cat err.txt)"
  [ "$(cat keep.wav)" = keep ] || fail "$what: the existing output was changed"
  ls keep.wav.* > /dev/null 2>&1 && fail "$what: a temporary file was left: $(ls keep.wav.*)"
}

refused "missing input" 1 "cannot read 'nothing.wav'" nothing.wav keep.wav
refused "not audio" 1 "cannot read 'text.wav'" text.wav keep.wav
refused "three channels" 1 "has 3 channels" three.wav keep.wav
refused "unknown parameter" 1 "unknown parameter 'Wobble'" --set Wobble=3 keep.wav
refused "meter is read-only" 1 "unknown parameter 'Control meter'" --set "Control meter=0.5" keep.wav
refused "refused value" 1 "does not accept 'abc' for Depth" --set Depth=abc keep.wav
refused "lower-case name" 1 "does not accept 'saw down' for waveform" --set "waveform=saw down" keep.wav
refused "not NAME=VALUE" 1 "is not NAME=VALUE" --set Depth keep.wav
refused "state version 2" 1 "refused the state" --state version2.state keep.wav
refused "state of 95 bytes" 1 "refused the state" --state short.state keep.wav
refused "missing state" 1 "cannot read state file" --state none.state keep.wav
refused "no plug-in" 1 "cannot load the plug-in" --plugin "$work/None.vst3" keep.wav
refused "block 0" 2 "--block takes" --block 0 keep.wav
refused "no output" 2 "no OUTPUT" --set Depth=1

# Good input: same rate and channels, 32-bit float, every frame.
check() { # check <file> <channels> <rate> <frames>
  [ "$(soxi -c "$1" 2>/dev/null)" = "$2" ] || fail "$1: $(soxi -c "$1" 2>/dev/null) channels, expected $2"
  [ "$(soxi -r "$1" 2>/dev/null)" = "$3" ] || fail "$1: rate $(soxi -r "$1" 2>/dev/null), expected $3"
  [ "$(soxi -s "$1" 2>/dev/null)" = "$4" ] || fail "$1: $(soxi -s "$1" 2>/dev/null) frames, expected $4"
  soxi "$1" 2>/dev/null | grep -q "32-bit Floating Point PCM" || fail "$1: not 32-bit float"
}
"$render" --plugin "$bundle" --set "Centre=1000 Hz" --set mode=Manual --set "Waveform=Saw down" --block 100 \
  mono.wav mono-out.wav > summary.txt || fail "mono render"
check mono-out.wav 1 44100 22050
grep -q "22050 frames, 0.50 s of audio .* real time" summary.txt || fail "summary: $(cat summary.txt)"

"$render" --plugin "$bundle" --state good.state --set Bypass=On demo.wav > /dev/null || fail "demo render"
check demo.wav 2 48000 288000

"$render" --plugin "$bundle" long.wav long-out.wav > /dev/null 2> progress.txt || fail "long render"
check long-out.wav 1 22050 264600
grep -q "rendering: 100 %" progress.txt || fail "no progress line for a 12 s input"
ls ./*.wav.* > /dev/null 2>&1 && fail "temporary files left: $(ls ./*.wav.*)"

[ "$failures" -eq 0 ] && echo "all kalmoro-render checks passed"
exit $((failures > 0))
