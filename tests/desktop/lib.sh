# Shared helpers of the desktop tests: a private X server (Xvfb) with a window manager
# (openbox), an optional XEmbed notification area (trayer), and small probes of the screen.
# Source it, then call desktop_start. Everything started here ends when the test exits.
#
# Nothing waits a fixed time: wait_for polls a command until it succeeds or a deadline passes.

set -uo pipefail

DESKTOP_TMP=$(mktemp -d "${TMPDIR:-/tmp}/vadoduvo-desktop.XXXXXX")
DESKTOP_PIDS=()

desktop_cleanup() {
    local i
    for ((i = ${#DESKTOP_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${DESKTOP_PIDS[i]}" 2>/dev/null
    done
    for ((i = ${#DESKTOP_PIDS[@]} - 1; i >= 0; i--)); do
        wait "${DESKTOP_PIDS[i]}" 2>/dev/null
    done
    rm -rf "$DESKTOP_TMP"
}
trap desktop_cleanup EXIT
trap 'exit 130' INT TERM

# Remembers a background process so that it ends with the test.
desktop_track() { DESKTOP_PIDS+=("$1"); }

# The program's diagnostics (VADODUVO_DEBUG, set by desktop_start) go to its log, which a
# failure shows.
fail() {
    echo "FAIL: $*" >&2
    if [[ -s $DESKTOP_TMP/vadoduvo.log ]]; then
        echo "-- the program's log, last lines:" >&2
        tail -n 40 "$DESKTOP_TMP/vadoduvo.log" >&2
    fi
    exit 1
}

note() { echo "-- $*" >&2; }

# Exit code 77 tells ctest that the test was skipped.
skip() {
    echo "SKIP: $*" >&2
    exit 77
}

# wait_for SECONDS COMMAND...: runs COMMAND until it succeeds; fails after SECONDS.
wait_for() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < deadline)) || return 1
        sleep 0.05
    done
}

# keeper_paths: PROGRAM_DIR, where the desktop program lies that $VADODUVO (the launcher)
# executes; KEEPER, the clipboard keeper beside it; KEEPER_BUILD, the one argument that its
# starter passes it.
keeper_paths() {
    PROGRAM_DIR=$(realpath "$(dirname "$VADODUVO")/../libexec/vadoduvo")
    KEEPER=$PROGRAM_DIR/vadoduvo-keeper
    KEEPER_BUILD=$("$VADODUVO" --version | cut -d' ' -f2)
}

# xvfb_start NAME: starts Xvfb (1024x768x24) on a free display, its output in NAME.log, and
# exports DISPLAY. Xvfb picks the display number itself and writes it to the given descriptor.
xvfb_start() {
    local displayfile=$DESKTOP_TMP/display log=$DESKTOP_TMP/$1.log
    exec {dfd}>"$displayfile"
    Xvfb -displayfd "$dfd" -screen 0 1024x768x24 -nolisten tcp -noreset >"$log" 2>&1 &
    desktop_track $!
    exec {dfd}>&-
    wait_for 10 test -s "$displayfile" || fail "Xvfb did not start: $(cat "$log")"
    export DISPLAY=":$(head -n1 "$displayfile")"
}

# desktop_start [--tray]: starts Xvfb on a free display (1024x768x24), a private session bus
# without a StatusNotifierItem watcher (so Qt uses XEmbed), openbox, and with --tray, trayer.
desktop_start() {
    local with_tray=0
    [[ ${1:-} == --tray ]] && with_tray=1
    local tool
    for tool in Xvfb openbox xdotool xclip xwininfo xprop xdpyinfo wmctrl import; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
    ((with_tray)) && { command -v trayer >/dev/null || skip "trayer is not installed"; }

    xvfb_start xvfb
    wait_for 10 xdpyinfo || fail "display $DISPLAY does not answer"
    unset WAYLAND_DISPLAY XDG_SESSION_TYPE QT_QPA_PLATFORM
    session_env
    session_bus_start

    openbox --sm-disable >"$DESKTOP_TMP/openbox.log" 2>&1 &
    WM_PID=$!
    desktop_track $!
    wait_for 10 wm_running || fail "openbox did not start"

    if ((with_tray)); then
        trayer --edge bottom --align right --widthtype request --height 32 \
            --SetDockType true --SetPartialStrut false --transparent false \
            >"$DESKTOP_TMP/trayer.log" 2>&1 &
        desktop_track $!
        wait_for 10 tray_running || fail "trayer did not start"
    fi
    note "desktop on $DISPLAY"
}

# session_env: the environment of a session's programs: a runtime directory of the test's own,
# quiet Qt, no accessibility bus, and the program's diagnostics on.
session_env() {
    export QT_LOGGING_RULES="${QT_LOGGING_RULES:-qt.qpa.*=false}"
    export NO_AT_BRIDGE=1
    export VADODUVO_DEBUG=1
    mkdir -m 700 "$DESKTOP_TMP/runtime"
    export XDG_RUNTIME_DIR=$DESKTOP_TMP/runtime
}

# session_bus_start [--activating]: a private session bus (its daemon's pid in SESSION_BUS_PID);
# without dbus-daemon, an address where none answers. It starts no service on demand: what a
# test needs on the bus it starts itself, so that the desktops installed on the machine (a
# portal, KDE's shortcut daemon) change nothing. With --activating it does, as a desktop
# session's bus does (for the tests on real desktops).
session_bus_start() {
    if command -v dbus-daemon >/dev/null; then
        local busfile=$DESKTOP_TMP/bus config=(--session)
        if [[ ${1:-} != --activating && -r /usr/share/dbus-1/session.conf ]]; then
            mkdir -p "$DESKTOP_TMP/dbus-services"
            sed "s|<standard_session_servicedirs */>|<servicedir>$DESKTOP_TMP/dbus-services</servicedir>|" \
                /usr/share/dbus-1/session.conf >"$DESKTOP_TMP/session.conf"
            config=(--config-file="$DESKTOP_TMP/session.conf")
        fi
        dbus-daemon "${config[@]}" --nofork --nopidfile --print-address=3 3>"$busfile" \
            >/dev/null 2>&1 &
        SESSION_BUS_PID=$!
        desktop_track $!
        wait_for 10 test -s "$busfile" || fail "the session bus did not start"
        export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$busfile")
    else
        export DBUS_SESSION_BUS_ADDRESS="unix:path=$DESKTOP_TMP/no-bus"
    fi
}

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

# A notification area is running when the tray selection has an owner.
tray_running() { xdpyinfo >/dev/null && [[ -n $(xwininfo -root -tree | grep -i '"panel"') ]]; }

# tray_icon_geometry INSTANCE: "X Y WIDTH HEIGHT" of the icon window that a program of the
# given instance name (its executable's name) has embedded in trayer's panel; empty if none.
tray_icon_geometry() {
    xwininfo -root -tree | awk -v instance="(\"$1\"" '
        function indent(line) { match(line, /^ */); return RLENGTH }
        /"panel": \("panel" "trayer"\)/ { panel = indent($0); next }
        panel && indent($0) <= panel { panel = 0 }
        panel && index($0, instance) &&
            match($0, /[0-9]+x[0-9]+[-+][0-9]+[-+][0-9]+ +[-+][0-9]+[-+][0-9]+/) {
            split(substr($0, RSTART, RLENGTH), f, /[ x+]+/)
            print f[5], f[6], f[1], f[2]
            exit
        }'
}
tray_icon_shown() { [[ -n $(tray_icon_geometry "$1") ]]; }
tray_icon_gone() { [[ -z $(tray_icon_geometry "$1") ]]; }

# window_id NAME: the id of the visible window whose title is exactly NAME.
window_id() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }

window_visible() { [[ -n $(window_id "$1") ]]; }
window_gone() { [[ -z $(window_id "$1") ]]; }

# window_geometry ID: prints "X Y WIDTH HEIGHT" of the window's client area on the screen.
window_geometry() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}

window_mapped() { xwininfo -id "$1" | grep -q 'Map State: IsViewable'; }
window_unmapped() { xwininfo -id "$1" | grep -q 'Map State: IsUnMapped'; }

# minimized_and_back ID: minimizes the window and waits until the window manager has made it
# iconic and then normal again. xprop -spy reports each change of its WM_STATE, however short,
# but reads the state anew, maybe after the next change: so the changes are counted.
minimized_and_back() {
    local log=$DESKTOP_TMP/wm_state.$1 spy status=0
    xprop -id "$1" -spy WM_STATE >"$log" 2>&1 &
    spy=$!
    desktop_track "$spy"
    wait_for 5 wm_state_reports "$log" 1 || status=1
    ((status)) || xdotool windowminimize "$1"
    ((status)) || wait_for 5 wm_state_reports "$log" 3 || status=2
    kill "$spy" 2>/dev/null
    ((status)) || wait_for 5 wm_state_is "$1" Normal || status=3
    return $status
}
wm_state_reports() { (($(grep -c 'window state' "$1") >= $2)); }
wm_state_is() { xprop -id "$1" WM_STATE | grep -q "window state: $2"; }

# net_wm_state ID: the window's _NET_WM_STATE atoms, as xprop prints them.
net_wm_state() { xprop -id "$1" _NET_WM_STATE; }
is_above() { net_wm_state "$1" | grep -q '_NET_WM_STATE_ABOVE'; }
is_not_above() { ! net_wm_state "$1" | grep -q '_NET_WM_STATE_ABOVE'; }

# clip_put FILE [TARGET]: serves FILE as the clipboard until clip_release or the test's end.
# xclip forks and keeps serving; -quiet keeps it in the foreground so its pid is known.
CLIP_PID=
clip_put() {
    clip_release
    xclip -quiet -selection clipboard -t "${2:-UTF8_STRING}" -i "$1" >/dev/null 2>&1 &
    CLIP_PID=$!
    desktop_track "$CLIP_PID"
    wait_for 10 clip_has_target "${2:-UTF8_STRING}" || fail "xclip did not take the clipboard"
}
clip_release() {
    [[ -n $CLIP_PID ]] && kill "$CLIP_PID" 2>/dev/null
    CLIP_PID=
}
clip_has_target() { timeout 10 xclip -selection clipboard -o -t TARGETS | grep -qx "$1"; }
# A Qt program offers SAVE_TARGETS (for a clipboard manager); xclip does not. So this tells
# when a program under test has taken the clipboard over from clip_put's xclip.
clip_held_by_qt() { clip_has_target SAVE_TARGETS; }
# clip_get FILE: writes the clipboard's text to FILE.
# Beware: xclip -i serves a large (incremental) text to one reader at a time, and a second
# reader hangs. While a program under test reads what clip_put serves, read nothing yourself;
# wait for clip_held_by_qt first. The timeout turns such a hang into a failure.
clip_get() { timeout 60 xclip -selection clipboard -o -t UTF8_STRING >"$1"; }

# click X Y [BUTTON] [REPEAT]: clicks at screen coordinates.
click() { xdotool mousemove "$1" "$2" click --repeat "${4:-1}" --delay 80 "${3:-1}"; }

# Two clicks of one button on one place within the toolkit's double-click time (400 ms by
# default) are a double-click, whatever the test means by them. apart_from_last_click waits
# until half a second has passed since the last click_done.
LAST_CLICK_DONE_US=0
apart_from_last_click() {
    local left=$((LAST_CLICK_DONE_US + 500000 - ${EPOCHREALTIME/./}))
    ((left > 0)) && sleep "$(printf '0.%06d' "$left")"
    return 0
}
click_done() { LAST_CLICK_DONE_US=${EPOCHREALTIME/./}; }

screenshot() { import -window root "$1"; }

# pixel_at X Y: the screen's colour there as "R,G,B" (0-255).
pixel_at() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- |
        sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1,\2,\3/p'
}

# --- The program under test

# program_start EXECUTABLE [ENV=VALUE...]: starts the program with its output in the test's
# log, waits for its main window and sets PROGRAM_PID, w (its id) and wx, wy (its place).
program_start() {
    local exe=$1
    shift
    env "$@" "$exe" >"$DESKTOP_TMP/vadoduvo.log" 2>&1 &
    program_started $!
}

# program_started PID: as program_start, for a program that the test started itself (with
# redirections or arguments of its own).
program_started() {
    PROGRAM_PID=$1
    desktop_track "$PROGRAM_PID"
    wait_for 30 window_visible "Korvel Vado Duvo" || fail "the main window did not show"
    w=$(window_id "Korvel Vado Duvo")
    read -r wx wy _ _ <<<"$(window_geometry "$w")"
}

# counters: the three counters of the main window at (wx, wy), as a checksum of their pixels.
counters() { import -window root -crop 62x50+$((wx + 214))+$((wy + 46)) rgb:- | md5sum; }
counters_are() { [[ $(counters) == "$1" ]]; }

# settle BEFORE: waits until the counters differ from BEFORE and hold still; sets SETTLED.
settle() {
    local deadline=$((SECONDS + 10)) last= now
    while ((SECONDS < deadline)); do
        now=$(counters)
        [[ $now != "$1" && $now == "$last" ]] && SETTLED=$now && return 0
        last=$now
    done
    return 1
}

# fixed_dialog_of DIALOG MAIN WIDTH HEIGHT: checks the hints a window manager needs for a fixed
# dialog of the main window: a fixed size, the dialog type, transient for MAIN, and Motif
# functions and decorations that offer moving only, with border and title (no window menu
# button, which window managers draw as an icon).
fixed_dialog_of() {
    local hints
    hints=$(xprop -id "$1" WM_NORMAL_HINTS _NET_WM_WINDOW_TYPE WM_TRANSIENT_FOR _MOTIF_WM_HINTS)
    grep -q "minimum size: $3 by $4" <<<"$hints" && grep -q "maximum size: $3 by $4" <<<"$hints" ||
        fail "not of a fixed size: $hints"
    grep -q '_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG' <<<"$hints" ||
        fail "no dialog: $hints"
    [[ $(xprop -id "$1" WM_TRANSIENT_FOR | awk '{print $NF}') == $(printf '0x%x' "$2") ]] ||
        fail "not a dialog of the main window $2: $(xprop -id "$1" WM_TRANSIENT_FOR)"
    grep -q '_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x4, 0xa, 0x0, 0x0' <<<"$hints" ||
        fail "motif hints: $(grep MOTIF <<<"$hints")"
}

# icon_is_clear ID: the window's icon is there and fully transparent, so that no window manager
# puts the group's icon (the main window's) in its place.
icon_is_clear() {
    local values
    values=$(xprop -id "$1" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= *//') || return 1
    [[ -n $values ]] && awk -F', ' '{ for (i = 3; i <= NF; i++) if ($i != 0) exit 1 }' <<<"$values"
}

# label N: the screen point of the middle of the Nth command label (1 to 6).
label() { echo $((wx + 58)) $((wy + 18 + 16 * ($1 - 1) + 6)); }

clip_is() { [[ $(timeout 10 xclip -selection clipboard -o 2>/dev/null) == "$1" ]]; }
put() { # put TEXT: another program owns TEXT on the clipboard
    printf '%s' "$1" >"$DESKTOP_TMP/in"
    clip_put "$DESKTOP_TMP/in"
    wait_for 10 clip_is "$1" || fail "xclip did not take the clipboard over"
}

# Whether the running program holds its name on the session bus.
name_owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.NameHasOwner string:io.github.korvel.vadoduvo | grep -q 'boolean true'
}

# run EXPECTED_STATUS ARGS...: $VADODUVO with the arguments; its standard error goes to $err,
# and said LINE checks it was that one line.
err=$DESKTOP_TMP/err
run() {
    local expected=$1 status=0
    shift
    timeout 60 "$VADODUVO" "$@" 2>"$err" || status=$?
    [[ $status == "$expected" ]] || fail "vadoduvo $*: status $status, expected $expected: $(cat "$err")"
}
said() { [[ $(grep -v '^vadoduvo\.' "$err") == "vadoduvo: $1" ]] || fail "said $(cat "$err"), expected: $1"; }

# converts INPUT EXPECTED ACTION...: puts INPUT on the clipboard, runs ACTION and waits for
# the clipboard to hold EXPECTED.
converts() {
    printf '%s' "$1" >"$DESKTOP_TMP/in"
    clip_put "$DESKTOP_TMP/in"
    wait_for 10 clip_is "$1" || fail "xclip did not take the clipboard over"
    local expected=$2
    shift 2
    "$@"
    wait_for 10 clip_is "$expected" ||
        fail "after '$*': clipboard '$(timeout 10 xclip -selection clipboard -o)', expected '$expected'"
}

# A menu of ours is open when the program shows a window that no window manager frames
# (override redirect) right on the root window: its icon, the other such window, sits in the
# notification area's panel.
menu_open() {
    local id
    for id in $(xdotool search --onlyvisible --classname vadoduvo 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' &&
            xwininfo -id "$id" -tree 2>/dev/null | grep -q 'Parent window id: .*(the root window)' &&
            return 0
    done
    return 1
}

# menu_then KEY: right-click the face, then press KEY in the open menu.
menu_then() {
    xdotool mousemove $((wx + 150)) $((wy + 125)) click 3
    wait_for 5 menu_open || fail "the menu did not open"
    xdotool key "$1"
}

program_ended() { ! kill -0 "$PROGRAM_PID" 2>/dev/null; }

# exits_with_zero_after ACTION...: runs ACTION and waits for the program to end with status 0.
exits_with_zero_after() {
    "$@"
    wait_for 10 program_ended || fail "the program did not end"
    local status=0
    wait "$PROGRAM_PID" || status=$?
    [[ $status == 0 ]] || fail "exit status $status: $(cat "$DESKTOP_TMP/vadoduvo.log")"
}
