#!/usr/bin/env bash
# The Linux packages as a user meets them: the .deb holds the bundle in /usr/lib/vst3, the
# presets in the shared presets folder and its changelog and copyright in /usr/share/doc/kalmoro,
# carries the module's version and its library dependencies, passes lintian with no error or
# warning, and, unpacked into a scratch root, holds the built files, its binaries stripped and
# hardened as Debian's are, and a bundle that passes the host tests; the .tar.gz holds the bundle
# and the presets laid out as in ~/.vst3, and unpacked there it loads too.
# Usage: linux-test.sh <dist folder> <kalmoro_host_tests> <built Kalmoro.vst3> <scratch folder>
set -uo pipefail
dist=$1
host_tests=$2
built=$3
scratch=$4
. "$(dirname "$0")/common.sh"
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
version=$(module_version "$built")
presets_below="share/vst3/presets/Kalmoro DSP/Kalmoro"

is_elf() {
  [ "$(head -c 4 "$1" | od -An -tx1 | tr -d ' ')" = 7f454c46 ]
}

# same_bundle <built Kalmoro.vst3> <packaged copy>: every file as built, but the binaries, which
# are shipped stripped with the same code, while the build tree's copies keep their debug
# information for developers.
same_bundle() {
  local file
  while IFS= read -r file; do
    if is_elf "$1/$file"; then
      readelf -S "$1/$file" | grep -q '\.debug_info' || fail "the built $file has no debug information"
      objcopy -O binary --only-section=.text "$1/$file" "$scratch/built.text" &&
        objcopy -O binary --only-section=.text "$2/$file" "$scratch/packaged.text" &&
        cmp -s "$scratch/built.text" "$scratch/packaged.text" || fail "$2/$file has other code than the built one"
    else
      cmp -s "$1/$file" "$2/$file" || fail "$2/$file differs from the built one"
    fi
  done < <(find "$1" -type f -printf '%P\n')
}

# hardened <root>: every binary below it passes hardening-check. Its control-flow test needs the
# IBT and SHSTK marks, which the linker gives a binary only when all its objects have them; where
# the C library's start files lack them (bookworm's crti.o), no binary has them, and the functions
# a host calls are checked instead for the endbr64 that -fcf-protection puts first.
hardened() {
  local file address name options=()
  readelf -n "$(gcc -print-file-name=crti.o)" | grep -q 'x86 feature: IBT, SHSTK' || options=(--nocfprotection)
  while IFS= read -r -d '' file; do
    is_elf "$file" || continue
    hardening-check "${options[@]}" "$file" > "$scratch/hardening.log" 2>&1 ||
      fail "hardening-check: $(cat "$scratch/hardening.log")"
    [ ${#options[@]} -eq 0 ] && continue
    while read -r address name; do
      objdump -d --start-address="0x$address" --stop-address=$((0x$address + 4)) "$file" | grep -q endbr64 ||
        fail "$file: $name does not begin with endbr64 (no -fcf-protection)"
    done < <(nm -D --defined-only "$file" | awk '$2 == "T" { print $1, $3 }')
  done < <(find "$1" -type f -print0)
}

deb="$dist/kalmoro_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $deb"
# dpkg-deb lists mode, owner, size, date, time and path; the files are the lines of mode -.
dpkg-deb --contents "$deb" | sed -n -E 's/^-([^ ]+ +){5}//p' | sort > "$scratch/deb.txt"
{
  expected_files "$built" ./usr/lib/vst3 "./usr/$presets_below"
  printf '%s\n' ./usr/share/doc/kalmoro/changelog.gz ./usr/share/doc/kalmoro/copyright
} | sort > "$scratch/deb-expected.txt"
diff "$scratch/deb-expected.txt" "$scratch/deb.txt" > /dev/null ||
  fail "the .deb holds other files than the bundle, the presets, the changelog and the copyright: $(diff "$scratch/deb-expected.txt" "$scratch/deb.txt")"
[ "$(dpkg-deb --field "$deb" Package)" = kalmoro ] || fail "the .deb is not the package kalmoro"
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail "the .deb's version is not the module's $version"
[ "$(dpkg-deb --field "$deb" Architecture)" = amd64 ] || fail "the .deb is not for amd64"
dpkg-deb --field "$deb" Depends | grep -q libcairo2 || fail "the .deb does not depend on cairo, which the editor draws with"

root="$scratch/root"
dpkg -x "$deb" "$root" || fail "dpkg -x failed"
same_bundle "$built" "$root/usr/lib/vst3/Kalmoro.vst3"
same_presets "$built" "$root/usr/$presets_below"
hardened "$root"
lintian --fail-on error,warning "$deb" > "$scratch/lintian.log" 2>&1 ||
  fail "lintian: $(grep -v 'root privileges' "$scratch/lintian.log")"
zcat "$root/usr/share/doc/kalmoro/changelog.gz" > "$scratch/changelog"
[ "$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)" = "$version" ] ||
  fail "the changelog's latest entry is not for version $version"
"$host_tests" "$root/usr/lib/vst3/Kalmoro.vst3" > "$scratch/deb-host-tests.log" 2>&1 ||
  fail "the bundle from the .deb fails the host tests: $(grep -E 'FAILED|Failure' "$scratch/deb-host-tests.log" | head -5)"

tgz="$dist/Kalmoro-${version}-linux-x86_64.tar.gz"
[ -f "$tgz" ] || fail "no $tgz"
tar -tzf "$tgz" | grep -v '/$' | sort > "$scratch/tgz.txt"
expected_files "$built" . "./presets/Kalmoro DSP/Kalmoro" | sed 's|^\./||' | sort > "$scratch/tgz-expected.txt"
diff "$scratch/tgz-expected.txt" "$scratch/tgz.txt" > /dev/null ||
  fail "the .tar.gz holds other files than the bundle and the presets: $(diff "$scratch/tgz-expected.txt" "$scratch/tgz.txt")"
home_vst3="$scratch/home/.vst3"
mkdir -p "$home_vst3" && tar -xzf "$tgz" -C "$home_vst3" || fail "the .tar.gz does not unpack"
same_bundle "$built" "$home_vst3/Kalmoro.vst3"
"$host_tests" "$home_vst3/Kalmoro.vst3" > "$scratch/tgz-host-tests.log" 2>&1 ||
  fail "the bundle from the .tar.gz fails the host tests"

finish "Linux package"
