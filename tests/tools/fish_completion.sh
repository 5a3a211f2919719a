#!/usr/bin/env bash
# The fish completion, through fish's own `complete -C`: options, projection
# names in a list and after --projection=, file names after -o. Skipped
# (77) where fish is not installed.
#   fish_completion.sh COMPLETION_FILE
set -u
command -v fish >/dev/null || exit 77
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
touch "$dir/planet.gif" "$dir/plain.png"
status=0
# expected (one per line), then the command line typed
expect() {
    local got
    got=$(cd "$dir" && HOME=$dir fish --no-config -c "source '$1'; complete -C '$3'" | cut -f1)
    if [[ $got != "$2" ]]; then
        printf '%s<Tab>: got\n%s\nexpected\n%s\n' "$3" "$got" "$2"
        status=1
    fi
}
expect "$1" --projection 'brenmoor --proj'
expect "$1" $'orthographic-np\northographic-sp' 'brenmoor --projection ort'
expect "$1" $'--projection=orthographic-np\n--projection=orthographic-sp' 'brenmoor --projection=ort'
expect "$1" square,mercator 'brenmoor --projection square,mer'
expect "$1" $'plain.png\nplanet.gif' 'brenmoor -o pl'
expect "$1" '' 'brenmoor --height 1'
expect "$1" $'full\nsteps' 'brenmoor --heightmap-scale '
expect "$1" $'plain.png\nplanet.gif' 'brenmoor --texture pl'
exit $status
