#!/usr/bin/env bash
# The bash completion, as bash runs it on a Tab: the function that
# `complete -p brenmoor` names, called with the words of a command line.
# Checks options, projection names, file names and numbers, and that every
# option of --help is offered.
#   bash_completion.sh COMPLETION_FILE PROGRAM
set -u
source "$1" || exit 1
program=$2
function=$(complete -p brenmoor | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
[[ -n $function ]] || { echo "no completion function for brenmoor"; exit 1; }

# The completions of the last of the words, sorted, one per line.
completions() {
    COMP_WORDS=(brenmoor "$@")
    COMP_CWORD=$#
    COMP_LINE="brenmoor $*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    "$function" brenmoor "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    ((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

status=0
expect() {
    local expected=$1
    shift
    local got
    got=$(completions "$@")
    if [[ $got != "$expected" ]]; then
        printf 'brenmoor %s<Tab>: got\n%s\nexpected\n%s\n' "$*" "$got" "$expected"
        status=1
    fi
}

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/maps"
touch "$dir/planet.gif" "$dir/plain.png" "$dir/heights.pgm"

# expected (one per line), then the words typed
expect --projection --proj
expect $'orthographic-np\northographic-sp' --projection ort
expect $'orthographic-np\northographic-sp' --projection = ort         # --projection=ort
expect $'square,mercator' --seed 4 --projection square,mer
expect '' --projection square,al                                         # all stands alone
expect all --projection al
expect $'--height\n--heightmap\n--heightmap-scale\n--help' --he
expect $'full\nsteps' --heightmap-scale ''                                  # a choice's names
expect steps --heightmap-scale = st
expect $'--verbose\n--version' --seed 1 --ve
expect $"$dir/plain.png"$'\n'"$dir/planet.gif" -o "$dir/pl"
expect $"$dir/plain.png"$'\n'"$dir/planet.gif" -vo "$dir/pl"              # after a cluster
expect "$dir/heights.pgm" --output "$dir/x.gif" --heightmap "$dir/he"
expect "$dir/maps" --heightmap = "$dir/ma"                                # --heightmap=...
expect $"$dir/plain.png"$'\n'"$dir/planet.gif" --texture "$dir/pl"
expect '' --relief 2                                                      # a decimal number
expect '' --height 2                                                      # a number
expect '' --seed ''

# Every option that --help names is offered after --.
offered=$(completions --)
for option in $("$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    if ! grep -qx -- "$option" <<<"$offered"; then
        echo "--help names $option, which the completion does not offer"
        status=1
    fi
done
exit $status
