#!/usr/bin/env bash
# kalmoro-render as a user meets it: what it writes for good input, and for bad input a
# one-line error, a non-zero exit and no output (an existing file left as it was).
# Usage: cli-test.sh <kalmoro-render> <Kalmoro.vst3> <scratch-dir>
set -uo pipefail
render=$(realpath "$1")
bundle=$(realpath -m "$2")
work=$3
wav=$(realpath "$(dirname "$0")/../../tests/support/wav.py")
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

# Preset files: a factory preset and damaged copies of it.
rise="$bundle/Contents/Resources/Presets/04 RISE.vstpreset"
size=$(stat -c %s "$rise")
list=$(od -An -t u8 -j 40 -N 8 "$rise" | tr -d ' ') # where the chunk list starts
patch() { # patch <file> <offset> <bytes as printf escapes>
  printf "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}
head -c $((size - 1)) "$rise" > cut-end.vstpreset
head -c 100 "$rise" > cut-half.vstpreset
cp "$rise" foreign.vstpreset && patch foreign.vstpreset 39 '9' # the last digit of the class ID
# The processor state comes first, at 48: magic, version, then Rate, here 2.0.
cp "$rise" wrong-value.vstpreset && patch wrong-value.vstpreset 56 '\x00\x00\x00\x00\x00\x00\x00\x40'
cp "$rise" outside.vstpreset && patch outside.vstpreset $((list + 12)) '\xff\xff\xff\x00' # the first chunk's offset
le64() { # le64 <number>: eight little-endian bytes as printf escapes
  for i in 0 1 2 3 4 5 6 7; do printf '\\x%02x' $((($1 >> (8 * i)) & 255)); done
}
first=$(od -An -t u8 -j $((list + 12)) -N 8 "$rise" | tr -d ' ') # where the first chunk starts
# The first chunk made to reach one byte into the chunk list: inside the file, but not in its data.
cp "$rise" into-list.vstpreset && patch into-list.vstpreset $((list + 20)) "$(le64 $((list - first + 1)))"

# FLAC inputs: cut in half; with a header that promises twice the frames the file holds (as a file
# cut where a block ends reads: cleanly, only too short); with no frame count, as a stream written
# on the fly may have. STREAMINFO, the first block after "fLaC", keeps the count's lower 32 bits at 22.
sox mono.wav mono.flac
head -c $(($(stat -c %s mono.flac) / 2)) mono.flac > cut.flac
cp mono.flac promises-more.flac && patch promises-more.flac 22 '\x00\x00\xac\x44' # 44100
cp mono.flac no-count.flac && patch no-count.flac 22 '\x00\x00\x00\x00'
mkdir folder

# refused <what> <expected exit> <message pattern> <args...>: must write nothing, leaving keep.wav
# untouched and no new file behind (the --save-preset target included).
refused() {
  local what=$1 code=$2 pattern=$3
  shift 3
  printf 'keep' > keep.wav
  : > err.txt
  : > out.txt
  local before
  before=$(ls -A)
  "$render" --plugin "$bundle" "$@" 2> err.txt > out.txt
  local got=$?
  [ "$got" -eq "$code" ] || fail "$what: exit $got, expected $code"
  grep -q "^kalmoro-render: .*$pattern" err.txt || fail "$what: message '$(head -1 err.txt)' lacks '$pattern'"
  [ "$code" -ne 1 ] || [ "$(wc -l < err.txt)" -eq 1 ] || fail "$what: error is not one line: $(cat err.txt)"
  [ "$(cat keep.wav)" = keep ] || fail "$what: the existing output was changed"
  [ "$(ls -A)" = "$before" ] || fail "$what: files were left: $(comm -13 <(echo "$before") <(ls -A) | tr '\n' ' ')"
}

refused "missing input" 1 "cannot read 'nothing.wav'" nothing.wav keep.wav
refused "not audio" 1 "cannot read 'text.wav'" text.wav keep.wav
refused "FLAC cut in half" 1 "cannot read 'cut.flac' past frame [0-9]*: .*flac decoder" cut.flac keep.wav
refused "FLAC short of its count" 1 "cannot read 'promises-more.flac': it ends after 22050 of the 44100 frames" \
  promises-more.flac keep.wav
refused "three channels" 1 "has 3 channels" three.wav keep.wav
refused "unknown parameter" 1 "unknown parameter 'Wobble'" --set Wobble=3 keep.wav
refused "meter is read-only" 1 "unknown parameter 'Control meter'" --set "Control meter=0.5" keep.wav
# --set reads a switch by its position names and a dial by its range, nothing else.
refused "letters for a dial" 1 "'abc' is not a value of Depth: Depth takes a number from 0 to 3 oct" \
  --set Depth=abc keep.wav
refused "another unit" 1 "'1000 kHz' is not a value of Centre" --set "Centre=1000 kHz" keep.wav
refused "not finite" 1 "'inf' is not a value of Rate" --set Rate=inf keep.wav
refused "above the range" 1 "'20000 Hz' is outside the range of Centre: Centre takes a number from 80 to 8000 Hz" \
  --set "Centre=20000 Hz" keep.wav
refused "below the range" 1 "'-30' is outside the range of Input: Input takes a number from -24 to 12 dB" \
  --set Input=-30 keep.wav
refused "no position" 1 "'yes' is not a position of Bypass (positions: Off, On)" --set Bypass=yes keep.wav
refused "a number for a switch" 1 "'1' is not a position of Waveform (positions: Triangle, Saw up, Saw down)" \
  --set Waveform=1 keep.wav
refused "not NAME=VALUE" 1 "is not NAME=VALUE" --set Depth keep.wav
refused "state version 2" 1 "refused the state" --state version2.state keep.wav
refused "state of 95 bytes" 1 "refused the state" --state short.state keep.wav
refused "missing state" 1 "cannot read state file" --state none.state keep.wav
refused "no plug-in" 1 "cannot load the plug-in" --plugin "$work/None.vst3" keep.wav
refused "preset cut at the end" 1 "'cut-end.vstpreset' is truncated or damaged" \
  --preset cut-end.vstpreset --save-preset new.vstpreset keep.wav
refused "preset cut in half" 1 "'cut-half.vstpreset' is truncated or damaged" --preset cut-half.vstpreset keep.wav
refused "preset of another plug-in" 1 "'foreign.vstpreset' is a preset of another plug-in" \
  --preset foreign.vstpreset keep.wav
refused "value out of range" 1 "'wrong-value.vstpreset' holds a processor state that the plug-in refuses" \
  --preset wrong-value.vstpreset --save-preset new.vstpreset keep.wav
refused "chunk outside the file" 1 "a chunk lies outside the file's data" --preset outside.vstpreset keep.wav
refused "chunk running into the list" 1 "a chunk lies outside the file's data" --preset into-list.vstpreset keep.wav
refused "not a preset" 1 "'text.wav' is not a VST 3 preset file" --preset text.wav keep.wav
refused "missing preset" 1 "cannot read preset file 'none.vstpreset'" --preset none.vstpreset keep.wav
refused "no folder for the preset" 1 "cannot write beside 'nowhere/new.vstpreset'" \
  --save-preset nowhere/new.vstpreset keep.wav
refused "a folder for the preset" 1 "cannot write 'folder': Is a directory" --save-preset folder keep.wav
refused "a folder for the output" 1 "cannot write 'folder': Is a directory" folder
refused "preset and state" 2 "choose one" --preset "$rise" --state good.state keep.wav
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
# An output that fits in 4 GiB is a plain WAV, laid out as ever.
bytes() { dd if="$1" bs=1 skip="$2" count="$3" status=none; } # bytes <file> <offset> <count>
[ "$(bytes mono-out.wav 0 4)$(bytes mono-out.wav 8 8)" = "RIFFWAVEfmt " ] || fail "mono-out.wav is not a plain WAV"

# A length not known ahead (no count in the header) is begun as RF64, and ends a plain WAV.
"$render" --plugin "$bundle" no-count.flac no-count.wav > /dev/null || fail "FLAC without a frame count"
check no-count.wav 1 44100 22050
[ "$(bytes no-count.wav 0 4)$(bytes no-count.wav 8 4)" = RIFFWAVE ] || fail "no-count.wav is not a plain WAV"

"$render" --plugin "$bundle" --state good.state --set Bypass=On demo.wav > /dev/null || fail "demo render"
check demo.wav 2 48000 288000

"$render" --plugin "$bundle" long.wav long-out.wav > /dev/null 2> progress.txt || fail "long render"
check long-out.wav 1 22050 264600
grep -q "rendering: 100 %" progress.txt || fail "no progress line for a 12 s input"

# A hangup that the caller ignores (nohup) is no reason to stop: the render ends as always.
(trap '' HUP && exec "$render" --plugin "$bundle" --block 1 hup.wav > /dev/null) &
pid=$!
for _ in $(seq 200); do ls hup.wav.* > /dev/null 2>&1 && break; sleep 0.01; done
ls hup.wav.* > /dev/null 2>&1 || fail "SIGHUP: the render was not under way"
sleep 0.1 # the temporary file appears just before the interrupt handlers are set up
kill -HUP $pid
wait $pid || fail "SIGHUP, ignored by the caller, ended the render: exit $?"
check hup.wav 2 48000 288000
ls ./*.wav.* > /dev/null 2>&1 && fail "temporary files left: $(ls ./*.wav.*)"

# same <what> <file> <file>: two renders whose samples must agree to the bit (the WAV headers
# differ: libsndfile stamps them with the time).
samples() { sox -V1 "$1" -t f32 -; }
same() { cmp -s <(samples "$2") <(samples "$3") || fail "$1: $2 and $3 differ"; }
run() { "$render" --plugin "$bundle" "$@" > /dev/null || fail "render $*"; }

# The bundle as shell completion writes a folder; the library by its bare name, in the current folder.
run --plugin "$bundle/" slash.wav
module=$(find "$bundle/Contents" -name Kalmoro.so) # in the folder of the processor it is for
(cd "$(dirname "$module")" && "$render" --plugin Kalmoro.so "$work/bare.wav" > /dev/null) ||
  fail "--plugin Kalmoro.so in its folder"

# Letter case aside, a switch takes its position names.
run --set Bypass=on on.wav
run --set BYPASS=On On.wav
run default.wav
same "Bypass=on" on.wav On.wav
cmp -s <(samples on.wav) <(samples default.wav) && fail "Bypass=on rendered as Bypass Off"
run --set "Centre=8000 hz" --set "Rate=0.05" top.wav # both ends of a range are in it

# --double processes 64-bit samples into a 64-bit float WAV: the audio of 32-bit processing, to
# within its rounding.
run --double double.wav
soxi double.wav 2>/dev/null | grep -q "64-bit Floating Point PCM" || fail "double.wav: not 64-bit float"
python3 "$wav" same-audio double.wav default.wav 1e-5 > double.log ||
  fail "--double: $(cat double.log)"

# A preset starts where its values would: 04 RISE is the defaults with Blend 90 % and the rising
# saw; --set applies after it.
run --preset "$rise" rise.wav
run --set Blend=90 --set "Waveform=Saw up" rise-set.wav
same "04 RISE" rise.wav rise-set.wav
run --preset "$rise" --set Blend=65 saw-up.wav
run --set "Waveform=saw up" saw-up-set.wav
same "--set after --preset" saw-up.wav saw-up-set.wav
# Bytes after the chunk list (a preset whose metadata was rewritten shorter in place) are no harm.
cp "$rise" tail.vstpreset && printf '\n' >> tail.vstpreset
run --preset tail.vstpreset rise-tail.wav
same "a preset with bytes after its chunk list" rise.wav rise-tail.wav

# What --save-preset writes, loaded again, renders the same; the file is named after itself.
run --set "Centre=1000 Hz" --set Mode=Manual --set "Waveform=Saw down" --save-preset mine.vstpreset first.wav
run --preset mine.vstpreset again.wav
same "a saved preset" first.wav again.wav
grep -q 'id="Name" value="mine"' mine.vstpreset || fail "mine.vstpreset is not named 'mine'"
run --preset "$rise" --save-preset copy.vstpreset rise-again.wav
run --preset copy.vstpreset rise-copy.wav
same "a preset saved from a preset" rise.wav rise-copy.wav
ls ./*.vstpreset.* > /dev/null 2>&1 && fail "temporary files left: $(ls ./*.vstpreset.*)"

[ "$failures" -eq 0 ] && echo "all kalmoro-render checks passed"
exit $((failures > 0))
