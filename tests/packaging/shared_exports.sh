#!/usr/bin/env bash
# The shared library: its SONAME carries the major version, and it exports
# the public interface alone, every symbol in brenmoor::, the calls of the
# header among them.
#   shared_exports.sh LIBRARY MAJOR
set -uo pipefail
library=$1 major=$2
status=0
soname=$(readelf -d "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
if [[ $soname != "libbrenmoor.so.$major" ]]; then
    echo "SONAME '$soname', expected libbrenmoor.so.$major"
    status=1
fi
symbols=$(nm -D --defined-only -C "$library" | cut -d' ' -f3-)
if grep -v '^brenmoor::' <<<"$symbols"; then
    echo "^ exported outside brenmoor::"
    status=1
fi
for call in 'brenmoor::Version()' 'brenmoor::Planet::Build(' 'brenmoor::Picture::WriteGif(' \
            'brenmoor::WriteAnimation(' 'brenmoor::Palette()' 'brenmoor::RangeOf('; do
    grep -qF "$call" <<<"$symbols" || { echo "$call is not exported"; status=1; }
done
exit $status
