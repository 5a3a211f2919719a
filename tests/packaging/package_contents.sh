#!/usr/bin/env bash
# The Debian packages of make package: their names and fields, exactly the
# files expected in the Debian places, owned by root with the usual modes,
# and the licence and a changelog of this version in each.
#   package_contents.sh PACKAGES_DIR VERSION LICENSE
set -uo pipefail
dir=$1 version=$2 license=$3
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
status=0
fail() {
    printf '%s\n' "$@"
    status=1
}

# The package's field, which must be as expected.
expect_field() {
    local got
    got=$(dpkg-deb -f "$1" "$2")
    [[ $got == "$3" ]] || fail "$1: $2 is '$got', expected '$3'"
}

# package, its Depends (a pattern) and its files, one per line
check_package() {
    local package=$1 depends=$2 expected=$3
    local deb=$dir/${package}_${version}_${arch}.deb
    if [[ ! -f $deb ]]; then
        fail "no $deb among:" "$(ls "$dir")"
        return
    fi
    expect_field "$deb" Package "$package"
    expect_field "$deb" Version "$version"
    expect_field "$deb" Architecture "$arch"
    [[ $(dpkg-deb -f "$deb" Depends) =~ $depends ]] ||
        fail "$package depends on '$(dpkg-deb -f "$deb" Depends)', not on $depends"

    local listing files
    listing=$(dpkg-deb -c "$deb")
    files=$(awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' <<<"$listing" | sort)
    [[ $files == "$(sort <<<"$expected")" ]] ||
        fail "$package holds:" "$files" "expected:" "$(sort <<<"$expected")"
    awk '$2 != "root/root" { print "not owned by root: " $6; bad = 1 }
         $1 ~ /^d/ && $1 != "drwxr-xr-x" { print "mode " $1 ": " $6; bad = 1 }
         $1 ~ /^-/ && $6 ~ /\/bin\// && $1 != "-rwxr-xr-x" { print "mode " $1 ": " $6; bad = 1 }
         $1 ~ /^-/ && $6 !~ /\/bin\// && $1 != "-rw-r--r--" { print "mode " $1 ": " $6; bad = 1 }
         END { exit bad }' <<<"$listing" || fail "in $package"

    local docs=./usr/share/doc/$package
    cmp -s <(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - "$docs/copyright") "$license" ||
        fail "$package: $docs/copyright is not the licence"
    local changelog
    changelog=$(mktemp)
    dpkg-deb --fsys-tarfile "$deb" | tar -xOf - "$docs/changelog.gz" | gunzip >"$changelog"
    [[ $(dpkg-parsechangelog -l "$changelog" -S Version) == "$version" ]] ||
        fail "$package: the changelog's newest entry is not $version"
    rm -f "$changelog"
}

check_package brenmoor 'libc6.*libpng16-16' \
"usr/bin/brenmoor
usr/share/man/man1/brenmoor.1.gz
usr/share/bash-completion/completions/brenmoor
usr/share/zsh/vendor-completions/_brenmoor
usr/share/fish/vendor_completions.d/brenmoor.fish
usr/share/doc/brenmoor/copyright
usr/share/doc/brenmoor/changelog.gz"

check_package brenmoor-dev 'libpng-dev' \
"usr/include/brenmoor/brenmoor.hpp
usr/include/brenmoor/export.hpp
usr/include/brenmoor/version.hpp
usr/lib/$multiarch/libbrenmoor.a
usr/lib/$multiarch/pkgconfig/brenmoor.pc
usr/lib/$multiarch/cmake/Brenmoor/BrenmoorConfig.cmake
usr/lib/$multiarch/cmake/Brenmoor/BrenmoorConfigVersion.cmake
usr/lib/$multiarch/cmake/Brenmoor/BrenmoorTargets.cmake
usr/lib/$multiarch/cmake/Brenmoor/BrenmoorTargets-release.cmake
usr/share/doc/brenmoor-dev/copyright
usr/share/doc/brenmoor-dev/changelog.gz"
exit $status
