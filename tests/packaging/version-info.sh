#!/usr/bin/env bash
# What Explorer shows in a Windows file's Properties, read back from the file's version resource
# (decompiled by windres): the module's own version, in four numbers, as the fixed file and
# product versions and as text, the company, the product, the copyright and the given
# description, in the string table that the resource's translation names, the one Explorer reads.
# Usage: version-info.sh <windres> <built Kalmoro.vst3> <file> <description>
set -uo pipefail
windres=$1
built=$2
file=$3
description=$4
. "$(dirname "$0")/common.sh"
IFS=. read -ra numbers <<< "$(module_version "$built")"
while [ ${#numbers[@]} -lt 4 ]; do numbers+=(0); done
version=$(IFS=.; echo "${numbers[*]}")
name=$(basename "$file")

resources=$("$windres" -i "$file" -O rc 2>&1) || { fail "$windres cannot read $file: $resources"; finish "$name version"; }
info=$(sed -n '/ VERSIONINFO$/,/^END$/p' <<< "$resources")
[ -n "$info" ] || { fail "$name has no version resource"; finish "$name version"; }

fixed=$(IFS=,; echo "${numbers[*]}" | sed 's/,/, /g') # as windres writes it: 1, 0, 0, 0
for field in FILEVERSION PRODUCTVERSION; do
  grep -qx " $field $fixed" <<< "$info" || fail "$name: $field is not $fixed: $(grep " $field " <<< "$info")"
done

read -r language codepage < <(sed -n 's/^ *VALUE "Translation", \(0x[0-9a-fA-F]*\), \([0-9]*\)$/\1 \2/p' <<< "$info")
[ -n "${codepage:-}" ] || { fail "$name: no translation"; finish "$name version"; }
table=$(printf '%04x%04x' "$language" "$codepage")
strings=$(sed -n "/BLOCK \"$table\"/I,/END/p" <<< "$info")
[ -n "$strings" ] || { fail "$name: no string table $table, the one its translation names"; finish "$name version"; }
expected=(CompanyName "Kalmoro DSP" ProductName Kalmoro FileDescription "$description" FileVersion "$version"
          ProductVersion "$version" LegalCopyright "Copyright (C) 2027 Kalmoro DSP")
for ((i = 0; i < ${#expected[@]}; i += 2)); do
  key=${expected[i]}
  value=$(sed -n "s/^ *VALUE \"$key\", \"\(.*\)\"$/\1/p" <<< "$strings")
  [ "$value" = "${expected[i + 1]}" ] || fail "$name: $key is '$value', not '${expected[i + 1]}'"
done
finish "$name version"
