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

# The aarch64 cross build (preset linux-arm64) and its tests under user-mode qemu: the cross
# compiler, and Debian's arm64 libraries beside the native ones through multiarch. Multiarch keeps
# a library's two architectures at one version, so installing these may upgrade native packages
# (the C library among them) to the version the arm64 ones have. lilv-utils for arm64 cannot be
# installed beside the native one; its lv2apply is unpacked into a folder of its own.
cross_arch=arm64
packages+=(g++-aarch64-linux-gnu qemu-user-static)
for p in libgtest-dev libbenchmark-dev libsndfile1-dev libcairo2-dev libfontconfig-dev libxcb1-dev \
  libxcb-xtest0-dev libxcb-damage0-dev lv2-dev liblilv-dev; do
  packages+=("$p:$cross_arch")
done
cross_lilv_utils=/opt/lilv-utils-$cross_arch # tests/CMakeLists.txt: KALMORO_TARGET_LILV_UTILS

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
unpacked=true
[ -x "$cross_lilv_utils/usr/bin/lv2apply" ] || unpacked=false
if [ ${#missing[@]} -eq 0 ] && $unpacked; then
  install_web_driver
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages: ${missing[*]}$($unpacked || echo " lilv-utils:$cross_arch in $cross_lilv_utils")" >&2
  echo "install-deps: run as root (or: sudo $0)" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
dpkg --print-foreign-architectures | grep -qx "$cross_arch" || dpkg --add-architecture "$cross_arch"
apt-get -o DPkg::Lock::Timeout=900 update -qq
[ ${#missing[@]} -eq 0 ] || apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends "${missing[@]}"
unpack=$(mktemp -d)
(cd "$unpack" && apt-get -o APT::Sandbox::User=root download "lilv-utils:$cross_arch")
rm -rf "$cross_lilv_utils" && dpkg-deb -x "$unpack"/lilv-utils_*.deb "$cross_lilv_utils"
rm -rf "$unpack"
install_web_driver
