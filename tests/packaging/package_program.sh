#!/usr/bin/env bash
# The program as the Debian package installs it, from the scratch root the
# packages were unpacked into: it runs and writes the build's bytes, its
# manual page formats, and bash-completion finds its completion where it
# looks and completes with it.
#   package_program.sh ROOT PROGRAM BASH_COMPLETION_TEST
set -uo pipefail
root=$1 program=$2 completion_test=$3
installed=$root/usr/bin/brenmoor
status=0
fail() {
    printf '%s\n' "$@"
    status=1
}

"$installed" --version | head -1 | grep -qx "$("$program" --version | head -1)" ||
    fail "the installed program's version is not the build's"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
answers=(--seed 3,4 --height 48 --iterations 300 --projection square,orthographic-sp
         -o "$dir/%s-%p.gif" --heightmap "$dir/%s-%p.pgm")
mkdir "$dir/installed" "$dir/built"
"$installed" "${answers[@]/"$dir"/"$dir/installed"}" || fail "the installed program failed"
"$program" "${answers[@]/"$dir"/"$dir/built"}" || fail "the build's program failed"
diff -r "$dir/installed" "$dir/built" >/dev/null || fail "the installed program's files differ"
[[ $(ls "$dir/built" | wc -l) -eq 8 ]] || fail "expected 8 files, got:" "$(ls "$dir/built")"

zcat "$root/usr/share/man/man1/brenmoor.1.gz" | groff -man -ww -z 2>&1 | grep . &&
    fail "the installed manual page does not format cleanly"

# bash-completion loads a command's completion from the data folders.
if [[ -f /usr/share/bash-completion/bash_completion ]]; then
    found=$(XDG_DATA_DIRS=$root/usr/share bash -c \
        'source /usr/share/bash-completion/bash_completion && __load_completion brenmoor &&
         complete -p brenmoor')
    [[ $found == "complete -F _brenmoor brenmoor" ]] ||
        fail "bash-completion does not find the installed completion: '$found'"
fi
bash "$completion_test" "$root/usr/share/bash-completion/completions/brenmoor" "$installed" ||
    fail "the installed bash completion"
exit $status
