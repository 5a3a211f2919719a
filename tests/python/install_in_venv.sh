#!/usr/bin/env bash
# Installs the Python module the way a user does, from a copy of the sources
# (so that nothing is written beside them), into a fresh virtual environment
# that sees Debian's numpy, Pillow and pytest.
# usage: install_in_venv.sh SOURCE_DIR WORK_DIR PYTHON
set -euo pipefail
source_dir=$1 work=$2 python=$3

rm -rf "$work/source" "$work/venv"
mkdir -p "$work/source"
tar -C "$source_dir" --exclude=./build --exclude=./.git --exclude=./docs \
    --exclude=node_modules -cf - . | tar -C "$work/source" -xf -
"$python" -m venv --system-site-packages "$work/venv"
"$work/venv/bin/pip" install --no-build-isolation --no-index --no-cache-dir --quiet \
    "$work/source"
cd "$work" && "$work/venv/bin/python" -c 'import brenmoor; print("brenmoor", brenmoor.__version__)'
