#!/usr/bin/env bash
# make install PREFIX=/usr DESTDIR=ROOT, from a tree configured alike, then
# make uninstall: the files land under ROOT in the folders of a /usr install
# (the library in the multiarch folder), the record names exactly them, and
# make uninstall removes exactly them.
#   make_install.sh SOURCE_DIR BINARY_DIR GENERATOR ROOT
set -uo pipefail
source=$1 binary=$2 generator=$3 root=$4
make=(make -C "$source" --no-print-directory RUN_DIR="$binary" GENERATOR="$generator" JOBS=2)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
status=0
fail() {
    printf '%s\n' "$@"
    status=1
}
rm -rf "$root"
"${make[@]}" install PREFIX=/usr DESTDIR="$root" >/dev/null || exit 1

installed=$(find "$root" -type f | sort)
[[ $installed == "$(sort "$binary/installed_files.txt")" ]] ||
    fail "installed:" "$installed" "recorded:" "$(cat "$binary/installed_files.txt")"
for file in usr/bin/brenmoor "usr/lib/$multiarch/libbrenmoor.a" \
            "usr/lib/$multiarch/pkgconfig/brenmoor.pc" usr/share/man/man1/brenmoor.1.gz; do
    [[ -f $root/$file ]] || fail "no $file under DESTDIR"
done
grep -qx 'prefix=/usr' "$root/usr/lib/$multiarch/pkgconfig/brenmoor.pc" ||
    fail "brenmoor.pc does not name the prefix /usr"

mkdir -p "$root/usr/bin" && touch "$root/usr/bin/other"
"${make[@]}" uninstall >/dev/null || fail "make uninstall failed"
left=$(find "$root" -type f)
[[ $left == "$root/usr/bin/other" ]] || fail "after make uninstall:" "$left"
exit $status
