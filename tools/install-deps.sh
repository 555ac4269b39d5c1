#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, and only those missing.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  googletest libgtest-dev libbenchmark-dev
  juce-modules-source-data
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 xvfb xauth
  libsndfile1-dev libcairo2-dev libfontconfig-dev
  libxcb1-dev libxcb-xtest0-dev libxcb-damage0-dev
  fonts-liberation2 fonts-dejavu-core
  sox ardour python3 locales
  lv2-dev liblilv-dev lilv-utils sordi lv2file jalv jackd2
  clang libclang-rt-14-dev clang-format clang-tidy
  nlohmann-json3-dev nsis dpkg-dev devscripts lintian unzip
  emscripten node-acorn python3-fonttools chromium # the browser page (web/) and its tests
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# The page's browser driver, pinned by web/package-lock.json; it drives Debian's chromium and
# downloads no browser.
install_web_driver() {
  local web="$(dirname "$0")/../web"
  [ -d "$web/node_modules/playwright-core" ] && return 0
  npm ci --prefix "$web" --ignore-scripts --no-audit --no-fund
}
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -eq 0 ]; then
  install_web_driver
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages: ${missing[*]}" >&2
  echo "install-deps: run as root (or: sudo $0)" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y --no-install-recommends "${missing[@]}"
install_web_driver
