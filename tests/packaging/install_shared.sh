#!/usr/bin/env bash
# A tree of its own built with the shared library and installed into PREFIX.
#   install_shared.sh SOURCE_DIR BINARY_DIR GENERATOR PREFIX
set -euo pipefail
here=$(dirname "$0")
rm -rf "$4"
"$here/build_tree.sh" "$1" "$2" "$3" -DBUILD_SHARED_LIBS=ON -DCMAKE_INSTALL_PREFIX="$4"
cmake --install "$2" >/dev/null
