#!/usr/bin/env bash
# Runs one libFuzzer target of the linux-fuzz build.
#   tools/fuzz.sh BINARY SEEDS WORK SECONDS
# SECONDS 0 replays every seed in SEEDS once. Otherwise the target fuzzes for that long, starting
# from SEEDS and from what earlier runs found (kept in WORK/corpus; SEEDS is never written).
# FUZZ_SECONDS, when set, overrides SECONDS for fuzzing runs. On a failure the end of the log goes
# to stderr and the input that failed stays in WORK.
set -euo pipefail
binary=$1 seeds=$2 work=$3 seconds=$4
if [ "$seconds" != 0 ] && [ -n "${FUZZ_SECONDS:-}" ]; then seconds=$FUZZ_SECONDS; fi
name=$(basename "$binary")
mkdir -p "$work/corpus"
log="$work/$(date +%Y%m%d-%H%M%S)-$seconds.log"

if [ "$seconds" = 0 ]; then
  args=(-runs=0 "$seeds")
else
  # Inputs up to 1 kB: enough for every call a script or stream holds, and quick to run.
  args=(-max_total_time="$seconds" -max_len=1024 -timeout=10 -print_final_stats=1 "$work/corpus" "$seeds")
fi
if ! "$binary" -artifact_prefix="$work/" "${args[@]}" >"$log" 2>&1; then
  tail -n 80 "$log" >&2
  echo "$name: FAILED, log and failing input in $work" >&2
  exit 1
fi

if [ "$seconds" = 0 ]; then
  echo "$name: replayed $(find "$seeds" -type f | wc -l) seeds"
else
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "$name: $runs runs in $seconds s, corpus of $(find "$work/corpus" -type f | wc -l) found inputs"
fi
