#!/usr/bin/env bash
# completion-values.sh COMPLETION: the bash completion of pellomar-cli, as
# generated from its --help, completes an option's value after every option
# that takes one: a file name, one of a few words, or nothing for a number
# or an object's index or name; and options after a flag.
set -uo pipefail
completion=$(readlink -f "$1")
library=/usr/share/bash-completion/bash_completion
if [ ! -r "$library" ]; then
    echo "skipped: $library is not installed (the bash-completion package)"
    exit 77
fi
bash -n "$completion" || { echo "FAIL: the completion is not valid bash"; exit 1; }
files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT
mkdir "$files/levels" && touch "$files/lara.wad" "$files/clip.glb"

complete_line() {
    (cd "$files" && bash -c '
        source "$1"; source "$2"; shift 2
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
        _pellomar_cli pellomar-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " " | sed "s/ $//"' _ "$library" "$completion" "$@")
}
failures=0
expect() {
    local expected=$1
    shift
    local got
    got=$(complete_line "$@")
    if [ "$got" = "$expected" ]; then
        echo "ok: '$*' -> '$got'"
    else
        echo "FAIL: '$*' -> '$got', expected '$expected'"
        failures=$((failures + 1))
    fi
}
# Values of a few words.
expect "nodes skin" pellomar-cli export lara.wad --rig ''
expect "glb gltf" pellomar-cli export lara.wad --format ''
expect "gltf" pellomar-cli export lara.wad --format glt
expect "error note warning" pellomar-cli check lara.wad --min-severity ''
# An index or a name, a scale, a list: nothing to offer, not the WAD files.
expect "" pellomar-cli export lara.wad --movable ''
expect "" pellomar-cli export lara.wad --static ''
expect "" pellomar-cli export lara.wad --meshes-from ''
expect "" pellomar-cli export lara.wad --scale ''
expect "" pellomar-cli extract lara.wad --movable ''
expect "" pellomar-cli pose lara.wad --movable ''
expect "" pellomar-cli import-animation lara.wad --scale ''
# File names.
expect "clip.glb lara.wad levels" pellomar-cli import-animation lara.wad --from ''
expect "clip.glb lara.wad levels" pellomar-cli export lara.wad -o ''
# After a flag or a value, the positional WAD or the options again.
expect "lara.wad levels" pellomar-cli export --all ''
expect "lara.wad levels" pellomar-cli export --rig skin ''
expect "--meshes-from --movable" pellomar-cli export lara.wad --m
[ "$failures" -eq 0 ]
