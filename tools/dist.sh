#!/usr/bin/env bash
# Makes the installers of the builds with CPack and gathers them in one folder:
#   tools/dist.sh <build-dir>... <dist-dir>
# giving the Windows setup program and zip, and each Linux build's .deb and .tar.gz
# (cmake/Packaging.cmake).
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 <build-dir>... <dist-dir>" >&2; exit 2; }
mkdir -p "${!#}"
dist=$(cd "${!#}" && pwd)
for build in "${@:1:$#-1}"; do
  work=$(cd "$build" && pwd)/dist-work
  rm -rf "$work"
  if ! cpack --config "$build/CPackConfig.cmake" -B "$work" > "$work.log" 2>&1; then
    cat "$work.log" >&2
    exit 1
  fi
  find "$work" -maxdepth 1 -type f \( -name '*.exe' -o -name '*.zip' -o -name '*.deb' -o -name '*.tar.gz' \) \
    -exec cp {} "$dist"/ \;
  rm -rf "$work" "$work.log"
done
echo "dist: installers in $dist"
ls -l "$dist"
