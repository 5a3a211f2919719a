#!/usr/bin/env bash
# Configures and builds a tree of its own from the sources, as a user of the
# release would, in two jobs; its output is shown only when it fails.
#   build_tree.sh SOURCE_DIR BINARY_DIR GENERATOR [CMAKE_OPTION]...
set -euo pipefail
source_dir=$1 binary_dir=$2 generator=$3
shift 3
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake -S "$source_dir" -B "$binary_dir" -G "$generator" -DCMAKE_BUILD_TYPE=Release \
             -DBUILD_TESTING=OFF "$@" && cmake --build "$binary_dir" --parallel 2; } >"$log" 2>&1; then
    cat "$log"
    exit 1
fi
