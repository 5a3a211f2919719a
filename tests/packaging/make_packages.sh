#!/usr/bin/env bash
# make package in a tree of its own: a build configured for /usr, its Debian
# packages and its source tarball, in BINARY_DIR/packages.
#   make_packages.sh SOURCE_DIR BINARY_DIR GENERATOR
set -euo pipefail
here=$(dirname "$0")
rm -rf "$2/packages"
"$here/build_tree.sh" "$1" "$2" "$3" -DCMAKE_INSTALL_PREFIX=/usr
cmake --build "$2" --target package package_source >/dev/null
# Every package unpacked into one scratch root, as dpkg would install it.
mkdir "$2/packages/root"
for deb in "$2"/packages/*.deb; do
    dpkg -x "$deb" "$2/packages/root"
done
