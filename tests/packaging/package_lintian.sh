#!/usr/bin/env bash
# lintian finds no error in the Debian packages (its warnings are shown).
# Skipped (77) where lintian is not installed.
#   package_lintian.sh PACKAGES_DIR
command -v lintian >/dev/null || exit 77
exec lintian --fail-on error --tag-display-limit 0 "$1"/*.deb
