#!/usr/bin/env bash
# Installs the packed npm package into a project of its own, as a user
# does: the files of consumer/ and the tarball in their node_modules.
# usage: install_package.sh TARBALL WORK_DIR
set -euo pipefail
tarball=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work"
mkdir -p "$work"
cp "$here"/consumer/* "$work"/
cd "$work"
npm install --offline --no-audit --no-fund --no-package-lock --loglevel=error "$tarball"
node --input-type=module -e 'import { createPlanet } from "brenmoor"; console.log(typeof createPlanet);'
