#!/usr/bin/env bash
# Format and lint check of our own sources (Debian's clang-format and clang-tidy, with the
# settings in .clang-format and .clang-tidy). Part of make test; run it by hand after a change:
#   tools/lint.sh BUILD     BUILD is a configured linux build (its compile_commands.json)
# clang-tidy looks at the sources the product and its tools compile; the tests are formatted only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
cd "$root"

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}"
echo "lint: ${#sources[@]} files formatted as .clang-format says"

# The Linux build compiles neither the Windows adapters nor the tests' own sanitizer hooks.
mapfile -t units < <(git ls-files '*.cpp' | grep -v -e '^tests/' -e '^bench/' -e 'Win32' -e 'Gdiplus' -e 'dllmain')
folders='bench|controller|dsp|editor|hosting|module|params|sdk|skin|tests|tools'
run-clang-tidy -quiet -p "$build" -j "$(nproc)" -header-filter="^$root/($folders)/" \
  "${units[@]/#/$root/}" >"$build/clang-tidy.log" 2>&1 || { grep -E 'warning:|error:' -A3 "$build/clang-tidy.log" >&2; exit 1; }
echo "lint: clang-tidy found nothing in ${#units[@]} sources"
