#!/usr/bin/env bash
# The installed program: `cmake --install` into a temporary prefix gives exactly the expected
# tree, whose desktop entry and metainfo pass their validators and point at what is
# installed beside them, and whose bash completions load by the executables' names; the
# executables run from there (and without the desktop program, say so); and the .deb that
# CPack builds holds the same files under /usr, with the Qt libraries among its dependencies,
# its copyright and changelog, hardened and stripped executables whose debug information is in
# the -dbgsym package beside it when the build has any, and lintian finds nothing in either.
# Usage: test_install.sh BUILD_DIR PROJECT_VERSION RELEASE_DATE
set -uo pipefail
BUILD=$(cd "$1" && pwd)
VERSION=$2
RELEASE_DATE=$3
TMP=$(mktemp -d "${TMPDIR:-/tmp}/vadoduvo-install.XXXXXX")
trap 'rm -rf "$TMP"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
note() { echo "-- $*" >&2; }
for tool in desktop-file-validate appstreamcli dpkg-deb dpkg-shlibdeps cpack man lintian readelf; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed" >&2; exit 77; }
done

APP_ID=io.github.korvel.vadoduvo
# Every file that an installation holds, relative to its prefix.
EXPECTED=(
    bin/vadoduvo
    bin/vadoduvo-cli
    libexec/vadoduvo/vadoduvo-gui
    libexec/vadoduvo/vadoduvo-keeper
    share/applications/$APP_ID.desktop
    share/bash-completion/completions/vadoduvo
    share/bash-completion/completions/vadoduvo-cli
    share/icons/hicolor/16x16/apps/vadoduvo.png
    share/icons/hicolor/32x32/apps/vadoduvo.png
    share/icons/hicolor/48x48/apps/vadoduvo.png
    share/man/man1/vadoduvo-cli.1.gz
    share/man/man1/vadoduvo.1.gz
    share/metainfo/$APP_ID.metainfo.xml
)
expected_list() { # expected_list PREFIX
    printf "$1%s\n" "${EXPECTED[@]}" | sort
}

note "cmake --install into a temporary prefix"
PREFIX=$TMP/prefix
cmake --install "$BUILD" --prefix "$PREFIX" >"$TMP/install.log" 2>&1 ||
    fail "cmake --install: $(cat "$TMP/install.log")"
diff <(expected_list "") <(cd "$PREFIX" && find . -type f -o -type l | sed 's|^\./||' | sort) \
    >"$TMP/tree.diff" || fail "installed tree (< expected, > installed):
$(cat "$TMP/tree.diff")"
for exe in bin/vadoduvo bin/vadoduvo-cli libexec/vadoduvo/vadoduvo-gui libexec/vadoduvo/vadoduvo-keeper; do
    [[ -x $PREFIX/$exe ]] || fail "$exe is not executable"
done

note "the desktop entry and the metainfo pass their validators"
desktop=$PREFIX/share/applications/$APP_ID.desktop
metainfo=$PREFIX/share/metainfo/$APP_ID.metainfo.xml
desktop-file-validate "$desktop" >"$TMP/validate.log" 2>&1 && [[ ! -s $TMP/validate.log ]] ||
    fail "desktop-file-validate: $(cat "$TMP/validate.log")"
appstreamcli validate --no-net --pedantic --explain "$metainfo" >"$TMP/validate.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$TMP/validate.log")"
# Debian 12's AppStream (0.16) predates <developer>, which AppStream 1.0 and the stores read in
# place of <developer_name>: that one tag is the only remark allowed.
grep -E '^[EWIP]:' "$TMP/validate.log" | grep -vE '^I: [^ ]+:[0-9]+: unknown-tag developer$' &&
    fail "appstreamcli validate: $(cat "$TMP/validate.log")"

note "desktop entry and metainfo name what is installed"
# entry KEY [GROUP]: the value of KEY in GROUP (the main "Desktop Entry" group by default).
entry() {
    awk -v key="$1" -v group="[${2:-Desktop Entry}]" '
        /^\[/ { inside = ($0 == group) }
        inside && index($0, key "=") == 1 { print substr($0, length(key) + 2) }' "$desktop"
}
[[ $(entry Name) == "Korvel Vado Duvo" ]] || fail "Name=$(entry Name)"
[[ $(entry Categories) == *Utility\;* ]] || fail "Categories=$(entry Categories)"
[[ -x $PREFIX/bin/$(entry Exec) ]] || fail "Exec=$(entry Exec) is not installed"
for size in 16 32 48; do
    png=$PREFIX/share/icons/hicolor/${size}x$size/apps/$(entry Icon).png
    [[ -f $png ]] || fail "no $size-pixel icon for Icon=$(entry Icon)"
    # A PNG's width and height are the two big-endian words after "IHDR".
    dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3 * 256 + $4 "x" $7 * 256 + $8}')
    [[ $dims == "${size}x$size" ]] || fail "the ${size}x$size icon is $dims"
done
# Each action carries the caption of its command in the window and runs an installed
# executable with that command; a shortcut that the desktop builds from an action needs both.
declare -A ACTION_NAMES=(
    [glyph]="Vado Duvole (1)" [digit]="Vado Duvole (2)" [upper]="Text Büyüt"
    [lower]="Text Küçült" [undo]="Geri Al"
)
actions=$(entry Actions)
[[ $actions == "glyph;digit;upper;lower;undo;" ]] || fail "Actions=$actions"
IFS=';' read -ra actions <<<"$actions"
for action in "${actions[@]}"; do
    name=$(entry Name "Desktop Action $action")
    [[ $name == "${ACTION_NAMES[$action]}" ]] || fail "action $action: Name=$name"
    read -r exe command rest <<<"$(entry Exec "Desktop Action $action")"
    [[ -x $PREFIX/bin/$exe ]] || fail "action $action: Exec names $exe, which is not installed"
    [[ $command == @(glyph|digit|upper|lower|undo) && -z $rest ]] ||
        fail "action $action: Exec=$(entry Exec "Desktop Action $action")"
done
tag() { sed -n "s|.*<$1[^>]*>\(.*\)</$1>.*|\1|p" "$metainfo" | head -n1; }
[[ $(tag id) == "$APP_ID" ]] || fail "metainfo id $(tag id)"
[[ $(tag launchable) == "$APP_ID.desktop" ]] || fail "launchable $(tag launchable)"
[[ $(tag name) == "$(entry Name)" ]] || fail "metainfo name $(tag name)"
release=$(sed -n 's/.*<release version="\([^"]*\)" date="\([^"]*\)".*/\1 \2/p' "$metainfo" | head -n1)
[[ $release == "$VERSION $RELEASE_DATE" ]] ||
    fail "newest release in the metainfo is $release, the project is $VERSION of $RELEASE_DATE"
# What stores show and check: a short summary, the project's pages, the README's screenshots.
summary=$(tag summary)
((${#summary} <= 35)) || fail "the summary has ${#summary} characters: $summary"
for url in homepage bugtracker; do
    grep -q "<url type=\"$url\">https://github.com/korvel/vadoduvo" "$metainfo" || fail "no $url URL"
done
for shot in main-window menu about; do
    grep -q ">https://raw.githubusercontent.com/korvel/vadoduvo/v$VERSION/docs/screenshots/$shot.png<" \
        "$metainfo" || fail "no screenshot $shot.png of the tag v$VERSION"
    [[ -f $(dirname "${BASH_SOURCE[0]}")/../../docs/screenshots/$shot.png ]] || fail "no docs/screenshots/$shot.png"
done

note "the manual pages render without warnings"
for page in vadoduvo vadoduvo-cli; do
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$PREFIX/share/man/man1/$page.1.gz" \
        >"$TMP/$page.txt" 2>"$TMP/man.err" || fail "man $page: $(cat "$TMP/man.err")"
    [[ ! -s $TMP/man.err ]] || fail "man $page: $(cat "$TMP/man.err")"
    grep -q "^NAME" "$TMP/$page.txt" || fail "man $page has no NAME section"
    zcat "$PREFIX/share/man/man1/$page.1.gz" | head -n1 | grep -qF " 1 $RELEASE_DATE \"Vado Duvo $VERSION\" " ||
        fail "man $page is not of $VERSION, $RELEASE_DATE: $(zcat "$PREFIX/share/man/man1/$page.1.gz" | head -n1)"
done
# Each option that the filter's help names has its place in the manual page.
"$PREFIX/bin/vadoduvo-cli" --help | grep -o -- '--[a-z]*' | sort -u | while read -r option; do
    grep -q -- "$option" "$TMP/vadoduvo-cli.txt" || fail "man vadoduvo-cli lacks $option"
done || exit 1

note "the bash completions load from the installed tree"
bash "$(dirname "${BASH_SOURCE[0]}")/../completion/test_completion.sh" \
    "$PREFIX/share/bash-completion/completions" >"$TMP/completion.log" 2>&1
status=$?
[[ $status == 0 || $status == 77 ]] || fail "completions: $(cat "$TMP/completion.log")"

note "the installed executables run"
[[ $(printf 'Vado Duvo' | "$PREFIX/bin/vadoduvo-cli" digit) == "V4d0 Duv0" ]] ||
    fail "installed vadoduvo-cli digit"
for exe in vadoduvo vadoduvo-cli; do
    [[ $("$PREFIX/bin/$exe" --version) == "$exe $VERSION" ]] ||
        fail "installed $exe --version: $("$PREFIX/bin/$exe" --version)"
done
# What they answer themselves must arrive: a full disk is a failure.
for exe in vadoduvo vadoduvo-cli; do
    for option in --help --version; do
        "$PREFIX/bin/$exe" $option >"$TMP/out" 2>"$TMP/err" && [[ -s $TMP/out && ! -s $TMP/err ]] ||
            fail "installed $exe $option: $(cat "$TMP/err")"
        "$PREFIX/bin/$exe" $option >/dev/full 2>"$TMP/err"
        status=$?
        [[ $status == 1 && $(cat "$TMP/err") == "$exe: standard output: No space left on device" ]] ||
            fail "installed $exe $option into /dev/full: status $status, $(cat "$TMP/err")"
    done
done
# No session bus to reach: a program already running in this session would answer instead.
env -u DISPLAY -u WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS="unix:path=$TMP/no-bus" \
    timeout 20 "$PREFIX/bin/vadoduvo" </dev/null >/dev/null 2>"$TMP/nodisplay.err"
status=$?
[[ $status == 1 && $(wc -l <"$TMP/nodisplay.err") == 1 ]] ||
    fail "installed vadoduvo without a display: status $status, $(cat "$TMP/nodisplay.err")"
note "the launcher finds the desktop program from where it lies"
# Without a display the desktop program, once it runs, says that in one line: the line tells
# which of the two ran. A copy per case, each changed as the case says.
NO_DISPLAY="vadoduvo: no display to open a window on (DISPLAY is not set or the X server does not answer)"
declare -A PATH_CASES=(
    [symlinked launcher]="ln -s \$ROOT/bin/vadoduvo \$TMP/links/vadoduvo; LAUNCHER=\$TMP/links/vadoduvo"
    [moved installation]="mv \$ROOT \$ROOT.moved; ROOT=\$ROOT.moved; LAUNCHER=\$ROOT/bin/vadoduvo"
    [missing desktop program]="rm \$ROOT/libexec/vadoduvo/vadoduvo-gui"
    [desktop program not executable]="chmod a-x \$ROOT/libexec/vadoduvo/vadoduvo-gui"
)
declare -A PATH_SAYS=(
    [symlinked launcher]=$NO_DISPLAY
    [moved installation]=$NO_DISPLAY
    [missing desktop program]="vadoduvo: cannot start the desktop program @ROOT@/bin/../libexec/vadoduvo/vadoduvo-gui: No such file or directory"
    [desktop program not executable]="vadoduvo: cannot start the desktop program @ROOT@/bin/../libexec/vadoduvo/vadoduvo-gui: Permission denied"
)
for case in "${!PATH_CASES[@]}"; do
    rm -rf "$TMP/case" && mkdir -p "$TMP/case" "$TMP/links" && rm -f "$TMP/links/vadoduvo"
    cp -a "$PREFIX" "$TMP/case/prefix"
    ROOT=$TMP/case/prefix
    LAUNCHER=$ROOT/bin/vadoduvo
    eval "${PATH_CASES[$case]}"
    # No session bus to reach: a program already running in this session would answer instead.
    env -u DISPLAY -u WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS="unix:path=$TMP/no-bus" \
        timeout 20 "$LAUNCHER" </dev/null >/dev/null 2>"$TMP/case.err"
    status=$?
    says=${PATH_SAYS[$case]//@ROOT@/$ROOT}
    [[ $status == 1 && $(cat "$TMP/case.err") == "$says" ]] ||
        fail "$case: status $status, said '$(cat "$TMP/case.err")', not '$says'"
done
# The desktop program refuses a launcher of another version, and arguments no launcher writes.
"$PREFIX/libexec/vadoduvo/vadoduvo-gui" --build 0.0.0-other </dev/null >/dev/null 2>"$TMP/other.err"
status=$?
[[ $status == 1 && $(cat "$TMP/other.err") == "vadoduvo: the desktop program $PREFIX/libexec/vadoduvo/vadoduvo-gui is of version $VERSION, the launcher of version 0.0.0-other; install the whole of one version" ]] ||
    fail "a launcher of another version: status $status, $(cat "$TMP/other.err")"
"$PREFIX/libexec/vadoduvo/vadoduvo-keeper" 0.0.0-other </dev/null >/dev/null 2>"$TMP/other.err"
status=$?
[[ $status == 2 && $(wc -l <"$TMP/other.err") == 1 ]] ||
    fail "a keeper started by another version: status $status, $(cat "$TMP/other.err")"

note "the keeper links no Qt, the launcher neither Qt nor X"
ldd "$PREFIX/libexec/vadoduvo/vadoduvo-keeper" | grep -qi 'qt' &&
    fail "the keeper links Qt: $(ldd "$PREFIX/libexec/vadoduvo/vadoduvo-keeper")"
ldd "$PREFIX/bin/vadoduvo" | grep -qiE 'qt|xcb|X11|icu' &&
    fail "the launcher links Qt, X or ICU: $(ldd "$PREFIX/bin/vadoduvo")"

note "cpack -G DEB: the same files under /usr, the Qt libraries as dependencies"
(cd "$TMP" && cpack -G DEB -B "$TMP/deb" --config "$BUILD/CPackConfig.cmake") \
    >"$TMP/cpack.log" 2>&1 || fail "cpack: $(cat "$TMP/cpack.log")"
DEB_VERSION=$VERSION-1
debs=("$TMP"/deb/vadoduvo_"$DEB_VERSION"_*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || fail "no vadoduvo_${DEB_VERSION}_*.deb: $(ls "$TMP/deb")"
deb=${debs[0]}
PACKAGE_ONLY=(
    usr/share/doc/vadoduvo/changelog.Debian.gz
    usr/share/doc/vadoduvo/copyright
    usr/share/lintian/overrides/vadoduvo
)
diff <({ expected_list usr/; printf '%s\n' "${PACKAGE_ONLY[@]}"; } | sort) \
    <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort) \
    >"$TMP/deb.diff" || fail "the .deb's files (< expected, > packaged):
$(cat "$TMP/deb.diff")"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ && $2 != "root/root" {print; bad=1} END {exit bad}' ||
    fail "files in the .deb not owned by root"
declare -A FIELDS=(
    [Package]=vadoduvo [Version]=$DEB_VERSION [Section]=utils [Priority]=optional
    [Homepage]=https://github.com/korvel/vadoduvo
    [Description]="clipboard text hacker: look-alike letters, digits, case"
)
for field in "${!FIELDS[@]}"; do
    value=$(dpkg-deb -f "$deb" "$field" | head -n1)
    [[ $value == "${FIELDS[$field]}" ]] || fail "$field: $value"
done
depends=$(dpkg-deb -f "$deb" Depends)
# Whatever the executables link comes from a package that Depends names, whichever libraries
# that is by now; and the Qt ones are surely among them.
dpkg-deb -x "$deb" "$TMP/unpacked"
needed=$(for exe in "$TMP"/unpacked/usr/bin/* "$TMP"/unpacked/usr/libexec/vadoduvo/*; do
    readelf -d "$exe"
done | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort -u)
libs=(libqt6core6 libqt6gui6 libqt6widgets6)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for soname in $needed; do
    owner=$(dpkg -S "*/$multiarch/$soname" 2>/dev/null | head -n1 | cut -d: -f1)
    [[ -n $owner ]] || fail "no installed package holds $soname, which the executables link"
    libs+=("$owner")
done
for lib in "${libs[@]}"; do
    [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] ||
        fail "Depends lacks $lib: $depends"
done
zcat "$TMP/unpacked/usr/share/doc/vadoduvo/changelog.Debian.gz" | head -n1 |
    grep -qF "vadoduvo ($DEB_VERSION) " || fail "the changelog's newest entry is not $DEB_VERSION"

note "the packaged executables: hardened, stripped, their debug information in the -dbgsym package"
shopt -s nullglob
ddebs=("$TMP"/deb/vadoduvo-dbgsym_"$DEB_VERSION"_*.ddeb)
shopt -u nullglob
with_debug=no
grep -q '\.debug_info' <<<"$(readelf -S --wide "$BUILD/src/cli/vadoduvo-cli")" && with_debug=yes
if [[ $with_debug == yes ]]; then
    [[ ${#ddebs[@]} == 1 ]] || fail "a build with debug information gave no vadoduvo-dbgsym package"
    dpkg-deb -x "${ddebs[0]}" "$TMP/dbgsym"
    [[ $(dpkg-deb -f "${ddebs[0]}" Depends) == "vadoduvo (= $DEB_VERSION)" ]] ||
        fail "the dbgsym package depends on $(dpkg-deb -f "${ddebs[0]}" Depends)"
else
    [[ ${#ddebs[@]} == 0 ]] || fail "a build without debug information gave a dbgsym package"
fi
for exe in usr/bin/vadoduvo usr/bin/vadoduvo-cli usr/libexec/vadoduvo/vadoduvo-gui \
    usr/libexec/vadoduvo/vadoduvo-keeper; do
    file=$TMP/unpacked/$exe
    # Read whole before grep: with pipefail, grep -q ending early would fail the pipe.
    sections=$(readelf -S --wide "$file")
    symbols=$(readelf --dyn-syms --wide "$file")
    grep -qE '\.(debug_[a-z]+|symtab|comment) ' <<<"$sections" && fail "$exe is not stripped"
    grep -q 'Type: *DYN' <<<"$(readelf -h "$file")" || fail "$exe is no position-independent executable"
    grep -q GNU_RELRO <<<"$(readelf -l --wide "$file")" || fail "$exe has no RELRO segment"
    grep -q 'BIND_NOW' <<<"$(readelf -d "$file")" || fail "$exe does not bind at once"
    # Each of them has buffers on its stack (paths, messages, chunks of text).
    grep -q ' __stack_chk_fail' <<<"$symbols" || fail "$exe has no stack protector"
    grep -q '_chk@' <<<"$symbols" || fail "$exe calls no fortified function"
    if [[ $with_debug == yes ]]; then
        id=$(readelf -n "$file" | sed -n 's/.*Build ID: //p')
        debug=$TMP/dbgsym/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
        [[ -f $debug ]] || fail "$exe: no debug information for its build id $id"
        grep -q '\.debug_info' <<<"$(readelf -S --wide "$debug")" ||
            fail "$exe: $debug holds no debug information"
        grep -q '\.gnu_debuglink' <<<"$sections" || fail "$exe has no debug link"
    fi
done

note "lintian finds nothing in the packages (--pedantic -I -E)"
# Each tag that does not apply is overridden in the package, with its reason beside it.
lintian --pedantic -I -E "$deb" "${ddebs[@]}" >"$TMP/lintian.log" 2>&1
status=$?
[[ $status == 0 ]] && ! grep -qE '^[EWIPXON]: ' "$TMP/lintian.log" || fail "lintian: $(cat "$TMP/lintian.log")"
echo "PASS"
