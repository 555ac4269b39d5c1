#!/usr/bin/env bash
# Format and lint check of our own sources, with Debian's clang-format and clang-tidy and the
# settings in .clang-format and .clang-tidy. A stage of make test; by hand after a change:
#   tools/lint.sh BUILD     BUILD: a configured linux build (it has compile_commands.json)
# clang-format checks every C++ file in the repository; clang-tidy every file of ours that BUILD
# compiles, except the tests and benchmarks (formatted only: they are mostly GoogleTest macros).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
cd "$root"

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}"
echo "lint: ${#sources[@]} files formatted as .clang-format says"

# The checkout's path as a regular expression: "Kalmoro (copy)" must match itself, not a group.
root_pattern=$(printf '%s' "$root" | sed 's/[][\.*^$(){}?+|]/\\&/g')
ours="^$root_pattern/(common|controller|dsp|editor|engine|hosting|lv2|module|params|processor|sdk|skin|tools|vst3)/"
if ! run-clang-tidy -quiet -p "$build" -j "$(nproc)" -header-filter="$ours" "$ours" >"$build/clang-tidy.log" 2>&1; then
  grep -E -A3 'warning:|error:' "$build/clang-tidy.log" >&2 || tail -n 40 "$build/clang-tidy.log" >&2
  echo "lint: clang-tidy found faults (all of it in $build/clang-tidy.log)" >&2
  exit 1
fi
checked=$(grep -c '^clang-tidy' "$build/clang-tidy.log" || true)
if [ "$checked" -eq 0 ]; then
  echo "lint: clang-tidy checked no source: is $build a configured linux build of this checkout?" >&2
  exit 1
fi
echo "lint: clang-tidy found nothing in $checked sources"
