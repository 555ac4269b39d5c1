#!/usr/bin/env bash
# The Windows packages as a user meets them, under wine in the build tree's prefix (run with a
# display, under xvfb-run). The installer, run silently, puts the bundle into the common VST 3
# folder and the presets into the shared presets folder, registers its uninstaller, and the
# installed bundle passes the host tests; the silent uninstaller then takes away everything the
# installer wrote and nothing else. Both on a machine without VST 3 folders and on one where
# other plug-ins, other presets and a preset of the user's own share them. The setup program
# carries a version resource for Explorer's Properties. The zip holds the bundle and the presets,
# to copy by hand.
# Usage: windows-test.sh <dist folder> <kalmoro_host_tests.exe> <built Kalmoro.vst3> <wine-run.sh> <windres>
set -uo pipefail
dist=$1
host_tests=$2
built=$3
wine_run=$4
windres=$5
. "$(dirname "$0")/common.sh"
version=$(module_version "$built")
setup="$dist/Kalmoro-${version}-win64-setup.exe"
[ -f "$setup" ] || { fail "no $setup"; finish "Windows package"; }
"$(dirname "$0")/version-info.sh" "$windres" "$built" "$setup" \
  "Kalmoro Setup: installs the swept band-pass filter effect (VST 3)" || fail "the setup program's version resource"

KALMORO_WINE_ROOT=$(cd "$built/.." && pwd) # the prefix of the build tree, where its tests run
export KALMORO_WINE_ROOT
export WINEPREFIX="$KALMORO_WINE_ROOT/wineprefix"
c="$WINEPREFIX/drive_c"
vst3="$c/Program Files/Common Files/VST3"
shared_presets="$c/ProgramData/VST3 Presets"
presets="$shared_presets/Kalmoro DSP/Kalmoro"
uninstaller="$c/Program Files/Kalmoro DSP/Kalmoro/Uninstall.exe"
registered='Uninstall\\Kalmoro DSP Kalmoro]' # the uninstall key, as system.reg spells it

listing() { find "$c/Program Files" "$c/ProgramData" | sort; }
# The uninstaller goes on in a copy of itself, and the registry reaches system.reg when the
# server stops: wait for both.
settle() { wineserver -w; }

install_and_check() { # <round>
  "$wine_run" "$setup" /S || fail "$1: the installer failed"
  settle
  diff -r "$built" "$vst3/Kalmoro.vst3" > /dev/null || fail "$1: the installed bundle differs from the built one"
  same_presets "$built" "$presets"
  [ -f "$uninstaller" ] || fail "$1: no uninstaller"
  grep -qF "$registered" "$WINEPREFIX/system.reg" || fail "$1: the uninstaller is not registered"
}

uninstall_and_check() { # <round> <listing before the install>
  "$wine_run" "$uninstaller" /S || fail "$1: the uninstaller failed"
  settle
  [ "$(listing)" = "$2" ] || fail "$1: the uninstall did not restore the folders: $(diff <(echo "$2") <(listing))"
  grep -qF "$registered" "$WINEPREFIX/system.reg" && fail "$1: the uninstall key is still there"
}

rm -rf "$vst3" "$shared_presets" "$(dirname "$(dirname "$uninstaller")")" # an earlier failed run's leftovers
"$wine_run" cmd /c exit # the prefix exists before the first listing
settle

before=$(listing)
install_and_check "bare machine"
"$wine_run" "$host_tests" 'C:\Program Files\Common Files\VST3\Kalmoro.vst3' > host-tests.log 2>&1 ||
  fail "the installed bundle fails the host tests: $(grep -E 'FAILED|Failure' host-tests.log | head -5)"
uninstall_and_check "bare machine" "$before"

mkdir -p "$vst3/Other.vst3/Contents/x86_64-win" "$shared_presets/Other Vendor/Other" "$presets"
printf 'other' > "$vst3/Other.vst3/Contents/x86_64-win/Other.vst3"
printf 'other' > "$shared_presets/Other Vendor/Other/Other preset.vstpreset"
printf 'mine' > "$presets/My own.vstpreset"
before=$(listing)
install_and_check "beside other plug-ins"
uninstall_and_check "beside other plug-ins" "$before"
rm -rf "$vst3" "$shared_presets"

zip="$dist/Kalmoro-${version}-win64.zip"
top="Kalmoro-${version}-win64"
unzip -Z1 "$zip" | grep -v '/$' | sort > zip.txt
expected_files "$built" "$top" "$top/VST3 Presets/Kalmoro DSP/Kalmoro" | sort > zip-expected.txt
diff zip-expected.txt zip.txt > /dev/null ||
  fail "the zip holds other files than the bundle and the presets: $(diff zip-expected.txt zip.txt)"

finish "Windows package"
