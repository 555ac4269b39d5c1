#!/usr/bin/env bash
# The Linux packages as a user meets them: the .deb holds the bundle in /usr/lib/vst3, the
# presets in the shared presets folder, the LV2 bundle in /usr/lib/lv2 and its changelog and
# copyright in /usr/share/doc/kalmoro,
# carries the module's version and its library dependencies, passes lintian with no error or
# warning, and, unpacked into a scratch root, holds the built files, its binaries stripped and
# hardened as Debian's are, a bundle that passes the host tests and an LV2 bundle that lv2apply
# runs as it runs the built one; the .tar.gz holds the bundle and the presets laid out as in
# ~/.vst3, and Kalmoro.lv2 beside them, and unpacked into ~/.vst3 and ~/.lv2 they load too.
# Usage: linux-test.sh <dist folder> <kalmoro_host_tests> <built Kalmoro.vst3> <built Kalmoro.lv2>
#        <scratch folder> <Debian architecture> <processor> <GNU triplet> <lv2apply>
# The last four name the target (amd64 x86_64 x86_64-linux-gnu, or arm64 aarch64 aarch64-linux-gnu),
# whose triplet prefixes its compiler and binutils, and an lv2apply that runs its LV2 bundle (for a
# cross build, one that runs it under emulation, as <kalmoro_host_tests> does).
set -uo pipefail
dist=$1
host_tests=$2
built=$3
built_lv2=$4
scratch=$5
deb_arch=$6
processor=$7
tools=$8-
lv2apply=$9
compile_commands=$(dirname "$built")/compile_commands.json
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
      # Not through a pipe into grep -q: readelf's table outgrows one write, and grep leaving at
      # the first match would end readelf with SIGPIPE, which pipefail counts as a failure.
      [[ $(readelf -S "$1/$file") == *.debug_info* ]] || fail "the built $file has no debug information"
      "${tools}objcopy" -O binary --only-section=.text "$1/$file" "$scratch/built.text" &&
        "${tools}objcopy" -O binary --only-section=.text "$2/$file" "$scratch/packaged.text" &&
        cmp -s "$scratch/built.text" "$scratch/packaged.text" || fail "$2/$file has other code than the built one"
    else
      cmp -s "$1/$file" "$2/$file" || fail "$2/$file differs from the built one"
    fi
  done < <(find "$1" -type f -printf '%P\n')
}

# hardened <root>: every binary below it passes hardening-check. Its control-flow test needs the
# IBT and SHSTK marks, which the linker gives a binary only when all its objects have them; where
# the C library's start files lack them (bookworm's crti.o), no binary has them, and the functions
# a host calls are checked instead for the endbr64 that -fcf-protection puts first. bookworm's
# hardening-check knows no ARM branch protection (BTI and PAC marks): on arm64 the functions a host
# calls are checked for the landing pad that -mbranch-protection=standard puts first, bti c or
# paciasp.
#
# Its fortify test passes a binary with at least one fortified call, and one with no call that
# _FORTIFY_SOURCE knows. A binary whose only such calls are ones the compiler cannot check (the
# LV2 plug-in's one memmove, whose size is known only at run time) fails it whatever the flags;
# for such a binary the compile commands of the build tree are checked for the flag instead.
if [ "$deb_arch" = arm64 ]; then
  branch_marks='AArch64 feature: BTI, PAC' landing_pad='bti[[:space:]]+c|paciasp' mark_checked=false
else
  branch_marks='x86 feature: IBT, SHSTK' landing_pad=endbr64 mark_checked=true
fi
hardened() {
  local file address name options=() fortify
  $mark_checked && readelf -n "$("${tools}gcc" -print-file-name=crti.o)" | grep -q "$branch_marks" || options=(--nocfprotection)
  while IFS= read -r -d '' file; do
    is_elf "$file" || continue
    fortify=()
    hardening-check "$file" > "$scratch/hardening.log" 2>&1
    if grep -q 'only unprotected functions found' "$scratch/hardening.log"; then
      fortify=(--nofortify)
      grep '"command"' "$compile_commands" | grep -qv -- '-D_FORTIFY_SOURCE=' &&
        fail "$file has no fortified call, and not every compile command of the build has _FORTIFY_SOURCE"
    fi
    hardening-check "${options[@]}" "${fortify[@]}" "$file" > "$scratch/hardening.log" 2>&1 ||
      fail "hardening-check: $(cat "$scratch/hardening.log")"
    [ ${#options[@]} -eq 0 ] && continue
    readelf -n "$file" | grep -q "$branch_marks" && continue
    while read -r address name; do
      "${tools}objdump" -d --start-address="0x$address" --stop-address=$((0x$address + 4)) "$file" | grep -Eq "$landing_pad" ||
        fail "$file: $name does not begin with a branch landing pad ($landing_pad)"
    done < <(nm -D --defined-only "$file" | awk '$2 == "T" { print $1, $3 }')
  done < <(find "$1" -type f -print0)
}

# lv2_files <where the LV2 bundle goes>: every file of it, as paths below the package's root.
lv2_files() {
  (cd "$built_lv2" && find . -type f | sed "s|^\./|$1/Kalmoro.lv2/|")
}

# same_lv2_output <folder holding Kalmoro.lv2> <name>: lv2apply renders a stereo and a mono file
# through the bundle in that folder exactly as through the built one.
sox -n -r 48000 -c 2 -e floating-point -b 32 "$scratch/stereo.wav" synth 0.5 sine 200-4000 sine 300-2000 ||
  fail "sox cannot make the test input"
sox "$scratch/stereo.wav" "$scratch/mono.wav" remix 1
mkdir -p "$scratch/built-lv2" && ln -sfn "$built_lv2" "$scratch/built-lv2/Kalmoro.lv2"
same_lv2_output() {
  local uri input
  for uri in http://kalmoro-dsp.example/lv2/kalmoro http://kalmoro-dsp.example/lv2/kalmoro-mono; do
    input=$scratch/stereo.wav
    [ "${uri%-mono}" = "$uri" ] || input=$scratch/mono.wav
    LV2_PATH=$scratch/built-lv2 "$lv2apply" -i "$input" -o "$scratch/built.wav" "$uri" > "$scratch/lv2apply.log" 2>&1 &&
      LV2_PATH=$1 "$lv2apply" -i "$input" -o "$scratch/$2.wav" "$uri" >> "$scratch/lv2apply.log" 2>&1 ||
      { fail "$2: lv2apply cannot run $uri: $(cat "$scratch/lv2apply.log")"; continue; }
    python3 "$(dirname "$0")/../support/wav.py" same-audio "$scratch/$2.wav" "$scratch/built.wav" 0 \
      > "$scratch/compare.log" 2>&1 || fail "$2: $uri renders otherwise than the built bundle: $(cat "$scratch/compare.log")"
  done
}

deb="$dist/kalmoro_${version}_${deb_arch}.deb"
[ -f "$deb" ] || fail "no $deb"
# dpkg-deb lists mode, owner, size, date, time and path; the files are the lines of mode -.
dpkg-deb --contents "$deb" | sed -n -E 's/^-([^ ]+ +){5}//p' | sort > "$scratch/deb.txt"
{
  expected_files "$built" ./usr/lib/vst3 "./usr/$presets_below"
  lv2_files ./usr/lib/lv2
  printf '%s\n' ./usr/share/doc/kalmoro/changelog.gz ./usr/share/doc/kalmoro/copyright
} | sort > "$scratch/deb-expected.txt"
diff "$scratch/deb-expected.txt" "$scratch/deb.txt" > /dev/null ||
  fail "the .deb holds other files than the bundles, the presets, the changelog and the copyright: $(diff "$scratch/deb-expected.txt" "$scratch/deb.txt")"
[ "$(dpkg-deb --field "$deb" Package)" = kalmoro ] || fail "the .deb is not the package kalmoro"
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail "the .deb's version is not the module's $version"
[ "$(dpkg-deb --field "$deb" Architecture)" = "$deb_arch" ] || fail "the .deb is not for $deb_arch"
dpkg-deb --field "$deb" Depends | grep -q libcairo2 || fail "the .deb does not depend on cairo, which the editor draws with"

root="$scratch/root"
dpkg -x "$deb" "$root" || fail "dpkg -x failed"
same_bundle "$built" "$root/usr/lib/vst3/Kalmoro.vst3"
same_bundle "$built_lv2" "$root/usr/lib/lv2/Kalmoro.lv2"
same_lv2_output "$root/usr/lib/lv2" deb
same_presets "$built" "$root/usr/$presets_below"
hardened "$root"
lintian --fail-on error,warning "$deb" > "$scratch/lintian.log" 2>&1 ||
  fail "lintian: $(grep -v 'root privileges' "$scratch/lintian.log")"
zcat "$root/usr/share/doc/kalmoro/changelog.gz" > "$scratch/changelog"
[ "$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)" = "$version" ] ||
  fail "the changelog's latest entry is not for version $version"
"$host_tests" "$root/usr/lib/vst3/Kalmoro.vst3" > "$scratch/deb-host-tests.log" 2>&1 ||
  fail "the bundle from the .deb fails the host tests: $(grep -E 'FAILED|Failure' "$scratch/deb-host-tests.log" | head -5)"

tgz="$dist/Kalmoro-${version}-linux-${processor}.tar.gz"
[ -f "$tgz" ] || fail "no $tgz"
tar -tzf "$tgz" | grep -v '/$' | sort > "$scratch/tgz.txt"
{
  expected_files "$built" . "./presets/Kalmoro DSP/Kalmoro"
  lv2_files .
} | sed 's|^\./||' | sort > "$scratch/tgz-expected.txt"
diff "$scratch/tgz-expected.txt" "$scratch/tgz.txt" > /dev/null ||
  fail "the .tar.gz holds other files than the bundles and the presets: $(diff "$scratch/tgz-expected.txt" "$scratch/tgz.txt")"
home_vst3="$scratch/home/.vst3"
home_lv2="$scratch/home/.lv2"
# As the README and the guide say: all but Kalmoro.lv2 into ~/.vst3, Kalmoro.lv2 into ~/.lv2.
mkdir -p "$home_vst3" "$home_lv2" && tar -xzf "$tgz" -C "$home_vst3" --exclude=Kalmoro.lv2 &&
  tar -xzf "$tgz" -C "$home_lv2" Kalmoro.lv2 || fail "the .tar.gz does not unpack"
[ -e "$home_vst3/Kalmoro.lv2" ] && fail "the .tar.gz puts Kalmoro.lv2 into ~/.vst3 too"
same_bundle "$built" "$home_vst3/Kalmoro.vst3"
same_bundle "$built_lv2" "$home_lv2/Kalmoro.lv2"
same_lv2_output "$home_lv2" tgz
"$host_tests" "$home_vst3/Kalmoro.vst3" > "$scratch/tgz-host-tests.log" 2>&1 ||
  fail "the bundle from the .tar.gz fails the host tests"

finish "Linux package"
