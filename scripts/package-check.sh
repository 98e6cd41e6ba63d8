#!/usr/bin/env bash
# Builds what `cmake --install` puts on a desktop, installs it into a staging
# folder and checks it: every file there, the validators of each format quiet,
# the manual pages rendering without a warning and the bash completion
# answering. Then the Debian package: built with cpack, installed with dpkg,
# run, and removed again.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

build=build-package
stage=$(mktemp -d)
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
installed_package=no
cleanup() {
    rm -rf "$stage"
    if [ "$installed_package" = yes ]; then $SUDO dpkg -r pellomar >/dev/null || true; fi
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
pass() { echo "ok: $*"; }
# Runs a validator; passes when it prints nothing beyond the messages named
# (one extended regular expression, or empty for none).
quiet() {
    local what=$1 expected=$2
    shift 2
    local output
    if ! output=$("$@" 2>&1); then
        fail "$what: $output"
        return
    fi
    if [ -n "$expected" ]; then output=$(grep -Ev "$expected" <<<"$output" || true); fi
    if [ -n "$output" ]; then fail "$what: $output"; else pass "$what"; fi
}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELLOMAR_WERROR=ON \
    -DPELLOMAR_TESTS=OFF -DPELLOMAR_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build"
DESTDIR="$stage" cmake --install "$build" >/dev/null
root=$stage/usr
app_id=example.pellomar.pellomar
version=$("$build/cli/pellomar-cli" --version | awk '{print $2}')

# --- every file in place
expected_files=(
    bin/pellomar bin/pellomar-cli
    share/applications/$app_id.desktop
    share/metainfo/$app_id.metainfo.xml
    share/mime/packages/pellomar-wad.xml
    share/icons/hicolor/scalable/apps/pellomar.svg
    share/man/man1/pellomar.1.gz share/man/man1/pellomar-cli.1.gz
    share/bash-completion/completions/pellomar-cli
    share/doc/pellomar/LICENSE share/doc/pellomar/copyright share/doc/pellomar/changelog.gz
    share/doc/pellomar/licenses/CLI11-BSD-3-Clause.txt
    share/doc/pellomar/licenses/stb-MIT-or-public-domain.txt
    share/doc/pellomar/licenses/tinygltf-MIT.txt
    share/doc/pellomar/licenses/nlohmann-json-MIT.txt
)
png_sizes=(16 22 24 32 48 64 128 256)
for size in "${png_sizes[@]}"; do expected_files+=("share/icons/hicolor/${size}x${size}/apps/pellomar.png"); done
missing=0
for file in "${expected_files[@]}"; do
    [ -s "$root/$file" ] || { fail "not installed: $file"; missing=1; }
done
unexpected=$(cd "$root" && find . -type f | sed 's|^\./||' | sort | comm -23 - <(printf '%s\n' "${expected_files[@]}" | sort))
[ -z "$unexpected" ] || fail "installed but not checked: $unexpected"
[ "$missing" = 1 ] || pass "${#expected_files[@]} files installed"

# --- the icons: PNGs of the size their folder names (width and height from
# the PNG header), the SVG well-formed
for size in "${png_sizes[@]}"; do
    png=$root/share/icons/hicolor/${size}x${size}/apps/pellomar.png
    dimensions=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3 * 256 + $4 "x" $7 * 256 + $8}')
    [ "$dimensions" = "${size}x${size}" ] || fail "icon ${size}x${size} is $dimensions"
done
quiet "icon SVG is well-formed XML" "" xmllint --noout "$root/share/icons/hicolor/scalable/apps/pellomar.svg"

# --- validators. The menu entry asks for two main categories (Graphics and
# Development) on purpose, which the validator mentions as a hint.
quiet "desktop-file-validate" "contains more than one main category" \
    desktop-file-validate "$root/share/applications/$app_id.desktop"
# The component ID comes from the reserved .example domain, whose top level
# the validator does not know.
quiet "appstreamcli validate --pedantic" "cid-maybe-not-rdns|^$|Validation was successful" \
    appstreamcli validate --pedantic --no-net "$root/share/metainfo/$app_id.metainfo.xml"
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$root/share/metainfo/$app_id.metainfo.xml" | head -n 1)
[ "$release" = "$version" ] || fail "metainfo's newest release is $release, the program is $version"
changelog=$(zcat "$root/share/doc/pellomar/changelog.gz" | sed -n '1s/^pellomar (\([^)]*\)).*/\1/p')
[ "$changelog" = "$version" ] || fail "the changelog's newest entry is $changelog, the program is $version"
quiet "update-mime-database" "" env XDG_DATA_DIRS="$root/share:/usr/share" update-mime-database "$root/share/mime"
grep -qx '10:application/x-trle-wad:\*.wad' "$root/share/mime/globs2" ||
    fail "the WAD type's glob is not *.wad with weight 10: $(grep trle "$root/share/mime/globs2" || true)"
rm -rf "$root/share/mime"/{globs,globs2,magic,mime.cache,types,aliases,subclasses,icons,generic-icons,treemagic,XMLnamespaces,version,application}

# --- manual pages render without a warning and describe every command
for page in pellomar pellomar-cli; do
    quiet "man $page" "" sh -c 'MANWIDTH=80 man --warnings -l "$1" >/dev/null' _ "$root/share/man/man1/$page.1.gz"
done
commands=$("$build/cli/pellomar-cli" --help | awk '/^Subcommands:$/ { on = 1; next } /^[^ ]/ { on = 0 } on && /^  [^ ]/ { print $1 }')
for command in $commands; do
    zgrep -q "^\.SS \"$command\"" "$root/share/man/man1/pellomar-cli.1.gz" || fail "pellomar-cli(1) lacks the command $command"
done

# --- bash completion: commands, options per command, .wad names
completion=$root/share/bash-completion/completions/pellomar-cli
bash -n "$completion" || fail "the completion is not valid bash"
files=$(mktemp -d -p "$stage")
mkdir "$files/levels" && touch "$files/lara.wad" "$files/notes.txt"
complete_line() {
    (cd "$files" && bash -c '
        source /usr/share/bash-completion/bash_completion
        source "$1"; shift
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
        _pellomar_cli pellomar-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " " | sed "s/ $//"' _ "$completion" "$@")
}
expect_completion() {
    local expected=$1
    shift
    local got
    got=$(complete_line "$@")
    if [ "$got" = "$expected" ]; then pass "completion of '$*'"; else fail "completion of '$*': '$got', expected '$expected'"; fi
}
expect_completion "$(tr ' ' '\n' <<<"$commands" | sort | tr '\n' ' ' | sed 's/ $//')" pellomar-cli ''
expect_completion "--force" pellomar-cli rebuild --f
expect_completion "--output" pellomar-cli fix lara.wad --ou
expect_completion "--quick" pellomar-cli dump --q
expect_completion "lara.wad levels" pellomar-cli check ''
expect_completion "lara.wad levels notes.txt" pellomar-cli dump lara.wad -o ''
expect_completion "--version" pellomar-cli --v
expect_completion "--no-limits" pellomar-cli --no
expect_completion "--movable" pellomar-cli pose --mo
expect_completion "--dry-run" pellomar-cli fix --d
expect_completion "lara.wad levels" pellomar-cli diff lara.wad ''
expect_completion "" pellomar-cli pose lara.wad --frame ''
expect_completion "" pellomar-cli export lara.wad --movable ''
expect_completion "glb gltf" pellomar-cli export lara.wad --format ''

# --- the Debian package
(cd "$build" && cpack -G DEB >/dev/null 2>&1)
deb=$build/pellomar_${version}_amd64.deb
if [ ! -f "$deb" ]; then
    fail "cpack made no $deb"
else
    fields=$(dpkg-deb -f "$deb" Package Version Depends Description)
    grep -qx "Version: $version" <<<"$fields" || fail "the package's version is not $version"
    grep -q '^Depends: .*libqt6widgets6' <<<"$fields" || fail "the package's Depends lack Qt: $fields"
    grep -q '^Description: .\+' <<<"$fields" || fail "the package has no description"
    contents=$(dpkg-deb -c "$deb")
    grep -q ' ./usr/share/doc/pellomar/copyright$' <<<"$contents" || fail "the package has no copyright file"
    $SUDO dpkg -i "$deb" >/dev/null
    installed_package=yes
    [ "$(/usr/bin/pellomar-cli --version)" = "pellomar-cli $version" ] || fail "installed pellomar-cli --version"
    [ "$(/usr/bin/pellomar --version)" = "pellomar $version" ] || fail "installed pellomar --version"
    quiet "desktop-file-validate on the installed entry" "contains more than one main category" \
        desktop-file-validate "/usr/share/applications/$app_id.desktop"
    $SUDO dpkg -r pellomar >/dev/null
    installed_package=no
    [ ! -e /usr/bin/pellomar-cli ] || fail "pellomar-cli is still there after dpkg -r"
    pass "the package installs, runs and is removed"
fi

if [ "$failures" -ne 0 ]; then
    echo "package check: $failures failed" >&2
    exit 1
fi
echo "package check: all passed"
