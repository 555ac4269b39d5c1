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

ours="^$root/(controller|dsp|editor|hosting|module|params|processor|sdk|skin|tools|vst3)/"
if ! run-clang-tidy -quiet -p "$build" -j "$(nproc)" -header-filter="$ours" "$ours" >"$build/clang-tidy.log" 2>&1; then
  grep -E -A3 'warning:|error:' "$build/clang-tidy.log" >&2 || tail -n 40 "$build/clang-tidy.log" >&2
  echo "lint: clang-tidy found faults (all of it in $build/clang-tidy.log)" >&2
  exit 1
fi
echo "lint: clang-tidy found nothing in $(grep -c '^clang-tidy' "$build/clang-tidy.log" || true) sources"
