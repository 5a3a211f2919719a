#!/usr/bin/env bash
# The source tarball of make package: brenmoor-VERSION/ holding every file
# of the repository (where the sources are a git checkout) and nothing of a
# build, of git or of node's modules.
#   source_tarball.sh PACKAGES_DIR VERSION SOURCE_DIR
set -uo pipefail
tarball=$1/brenmoor-$2.tar.gz top=brenmoor-$2
[[ -f $tarball ]] || { echo "no $tarball"; exit 1; }
status=0
listing=$(tar -tzf "$tarball" | sort)
if grep -v "^$top/" <<<"$listing"; then
    echo "^ outside $top/"
    status=1
fi
if grep -E "^$top/(build/|\.git(/|$)|tests/(web|npm)/node_modules/)" <<<"$listing" | head -5 | grep .; then
    echo "^ not sources"
    status=1
fi
if git -C "$3" rev-parse --git-dir >/dev/null 2>&1; then
    missing=$(comm -23 <(git -C "$3" ls-files | sed "s|^|$top/|" | sort) <(printf '%s\n' "$listing"))
    if [[ -n $missing ]]; then
        printf 'missing from the tarball:\n%s\n' "$missing"
        status=1
    fi
fi
exit $status
