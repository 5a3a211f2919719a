#!/usr/bin/env bash
# The project's version, as project() gives it, is the one every place
# shows: --version, the library's generated header, the CMake package's
# version file, brenmoor.pc, the manual page, the newest release of
# CHANGELOG.md, the page's footer and every package.json; the copyright
# line of --version is the licence's.
#   version_everywhere.sh VERSION SOURCE_DIR BINARY_DIR PROGRAM
set -uo pipefail
version=$1 source=$2 binary=$3 program=$4
IFS=. read -r major minor patch <<<"$version"
status=0
# what, then the version found there
expect() {
    if [[ $2 != "$version" ]]; then
        echo "$1 shows '$2', not $version"
        status=1
    fi
}

expect "--version" "$("$program" --version | sed -n '1s/^brenmoor //p')"
header=$binary/include/brenmoor/version.hpp
macro() { sed -n "s/^#define BRENMOOR_VERSION_$1 //p" "$header" | tr -d '"'; }
expect "version.hpp's MAJOR.MINOR.PATCH" "$(macro MAJOR).$(macro MINOR).$(macro PATCH)"
expect "version.hpp's STRING" "$(macro STRING)"
expect BrenmoorConfigVersion.cmake \
    "$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$binary/BrenmoorConfigVersion.cmake")"
expect brenmoor.pc "$(sed -n 's/^Version: //p' "$binary/brenmoor.pc.in")"
expect "the manual page" "$(sed -n '1s/^\.TH .* "Brenmoor \([^"]*\)" .*/\1/p' "$binary/brenmoor.1")"
expect CHANGELOG.md "$(grep -m1 -o '^## \[[0-9][^]]*\]' "$source/CHANGELOG.md" | tr -d '#[] ')"
expect docs/web/index.html "$(grep -o 'Brenmoor [0-9][0-9.]*[0-9]\.</p>' "$source/docs/web/index.html" |
                              sed 's/Brenmoor //; s/\.<\/p>//')"
packages=$(cd "$source" && find . -name package.json -not -path '*/node_modules/*' -not -path './build/*')
[[ -n $packages ]] || { echo "no package.json"; status=1; }
for package in $packages; do
    expect "$package" "$(node -p "require('$source/$package').version")"
    lock=$source/$(dirname "$package")/package-lock.json
    [[ -f $lock ]] && expect "${lock#"$source/"}" "$(node -p "require('$lock').version")"
done

license_line=$(grep -m1 '^Copyright (c) ' "$source/LICENSE" | sed 's/^Copyright (c) //')
version_line=$("$program" --version | sed -n '2s/^Copyright (C) \(.*\)\.$/\1/p')
if [[ $license_line != "$version_line" ]]; then
    echo "--version's copyright '$version_line' is not the licence's '$license_line'"
    status=1
fi
exit $status
