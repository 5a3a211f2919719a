# Writes the releases of CHANGELOG.md as a Debian changelog, newest first:
# each release's changes under their kind, signed by the maintainer on the
# release's date; the unreleased changes are left out.
#   awk -v package=NAME -v maintainer='NAME <ADDRESS>' -f debian-changelog.awk CHANGELOG.md
function sign() {
    if (version == "") return
    command = "date -u -R -d " date
    command | getline stamp
    close(command)
    printf "\n -- %s  %s\n", maintainer, stamp
    version = ""
}

/^## \[[0-9]/ {
    sign()
    if (released) print ""
    released = 1
    version = $2
    gsub(/[][]/, "", version)
    date = $4
    printf "%s (%s) unstable; urgency=medium\n", package, version
    next
}
/^## / { sign(); next }
version == "" { next }
/^### / {
    printf "\n  %s:\n", substr($0, 5)
    next
}
/^- / { print "  * " substr($0, 3); next }
/^  / { print "  " $0; next }
END { sign() }
