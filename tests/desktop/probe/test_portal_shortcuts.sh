#!/usr/bin/env bash
# Global shortcuts of a Wayland session, through the desktop portal (a stand-in for it on the
# test's session bus). WAYLAND_DISPLAY names no compositor: the window and the clipboard stay on
# X11 as without one, while the shortcuts take the Wayland path. There, the program binds its
# shortcuts through the portal and never grabs keys of the X server; an Activated signal runs a
# shortcut; what the portal leaves out is refused; without the portal no program may hold keys.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/probe.sh"
PROBE=$1
PORTAL=$(dirname "$PROBE")/../portal/test-portal
GRABBER=$(dirname "$PROBE")/../grabber/key-grabber
[[ -x $PORTAL && -x $GRABBER ]] || fail "no test-portal or key-grabber beside $PROBE"
for tool in dbus-daemon dbus-send; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done

desktop_start
export WAYLAND_DISPLAY=vadoduvo-no-compositor

bindings_are() { # NAME EXPECTED
    probe_said "$1" "bindings $2" || fail "outcomes: $(probe_lines "$1" 'bindings.*')"
}
probe_end() {
    probe_send "$1" quit
    wait_for 10 window_gone "$1" || fail "probe $1 did not end"
}

portal_start() { # ARGS...: starts the stand-in portal; its lines go to $DESKTOP_TMP/portal
    "$PORTAL" "$@" >"$DESKTOP_TMP/portal" 2>&1 &
    PORTAL_PID=$!
    desktop_track "$PORTAL_PID"
    wait_for 10 grep -qx ready "$DESKTOP_TMP/portal" || fail "test-portal did not start"
}

# A real portal or KDE daemon that the bus can start would answer in place of none.
if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.ListActivatableNames |
    grep -qE '"(org.freedesktop.portal.Desktop|org.kde.kglobalaccel)"'; then
    note "the session bus can start a portal or KDE's daemon: not tried without them"
else
    note "neither the portal nor KDE's daemon: no program may hold keys"
    probe_start "Probe A"
    probe_cmd "Probe A" shortcuts 1 Ctrl+Alt+G 2 F9
    bindings_are "Probe A" "1=unavailable 2=unavailable"
    probe_end "Probe A"

    note "a portal without global shortcuts: the same"
    portal_start --version 0
    probe_start "Probe B"
    probe_cmd "Probe B" shortcuts 1 Ctrl+Alt+G
    bindings_are "Probe B" "1=unavailable"
    probe_end "Probe B"
    kill "$PORTAL_PID"
    wait "$PORTAL_PID" 2>/dev/null
fi

note "bound through the portal, with their triggers, descriptions and window"
portal_start
portal() { # METHOD ARGS...: tells the stand-in portal what to do
    local method=$1
    shift
    dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop /test \
        "io.github.korvel.vadoduvo.TestPortal.$method" "$@" >/dev/null || fail "test-portal: $*"
}
portal_said() { grep -qxE "$1" "$DESKTOP_TMP/portal"; }
probe_start "Probe C" --below
probe_cmd "Probe C" shortcuts 1 Ctrl+Alt+G 2 F9 3 Meta+Shift+PgDown
bindings_are "Probe C" "1=bound 2=bound 3=bound"
first=$(sed -n 's/^session //p' "$DESKTOP_TMP/portal" | head -n1)
[[ -n $first ]] || fail "no session: $(cat "$DESKTOP_TMP/portal")"
for line in "bind $first 1 CTRL\+ALT\+g Probe shortcut 1" "bind $first 2 F9 Probe shortcut 2" \
    "bind $first 3 SHIFT\+LOGO\+Next Probe shortcut 3" \
    "parent x11:$(printf '%x' "$(window_id "Probe C")")"; do
    portal_said "$line" || fail "the portal was not asked: $line; it was: $(cat "$DESKTOP_TMP/portal")"
done

note "the program holds no keys of the X server on a Wayland desktop"
"$GRABBER" ctrl+alt+g >"$DESKTOP_TMP/grabber" 2>&1 </dev/null &
desktop_track $!
wait_for 10 grep -qx grabbed "$DESKTOP_TMP/grabber" || fail "Ctrl+Alt+G is held on the X server"

note "the portal's Activated signal runs the shortcut, once each"
runs_reach() { (($(grep -cx "shortcut $1" "$(probe_out "Probe C")") >= $2)); }
shortcut_runs() { # ID COUNT
    wait_for 5 runs_reach "$1" "$2" ||
        fail "shortcut $1 did not run $2 times"
}
portal Activate string:2
shortcut_runs 2 1
portal Activate string:1
shortcut_runs 1 1
portal Activate string:2
shortcut_runs 2 2
[[ $(grep -cx "shortcut 1" "$(probe_out "Probe C")") == 1 ]] || fail "shortcut 1 ran twice"

note "a shortcut the portal leaves out is refused; a new set closes the old session"
portal Refuse string:F9
probe_cmd "Probe C" shortcuts 1 Ctrl+Alt+G 2 F9 4 Ctrl+Shift+!
bindings_are "Probe C" "1=bound 2=refused 4=bound"
portal_said "closed $first" || fail "the first session was not closed"
second=$(sed -n 's/^session //p' "$DESKTOP_TMP/portal" | tail -n1)
[[ $second != "$first" ]] || fail "the same session was bound twice"
portal_said "bind $second 4 CTRL\+SHIFT\+exclam Probe shortcut 4" || fail "trigger of Ctrl+Shift+!"
portal ActivateIn "string:$first" string:1
portal Activate string:4
shortcut_runs 4 1
[[ $(grep -cx "shortcut 1" "$(probe_out "Probe C")") == 1 ]] ||
    fail "an Activated signal of the closed session ran"

note "a binding the user cancels leaves every shortcut refused"
portal Cancel boolean:true
probe_cmd "Probe C" shortcuts 1 Ctrl+Alt+G 4 Ctrl+Shift+!
bindings_are "Probe C" "1=refused 4=refused"
portal Cancel boolean:false

note "while the portal's answer waits, the window paints, and clicks wait for the answer"
portal Hold boolean:true
read -r px py _ _ <<<"$(window_geometry "$(window_id "Probe C")")"
# The portal holds its answers: the set waits for the session it asked for, which is logged
# (the earlier sets' lines are there already).
sessions_asked() { grep -c '^session ' "$DESKTOP_TMP/portal"; }
sessions=$(sessions_asked)
one_more_session() { (($(sessions_asked) > sessions)); }
probe_send "Probe C" shortcuts 1 Ctrl+Alt+G
wait_for 10 one_more_session || fail "the session was not asked for"
sessions=$(sessions_asked)
# The click comes first: once the probe has painted after the cover goes, it has read the click.
click $((px + 150)) $((py + 100))
xmessage -geometry 200x80+$((px + 20))+$((py + 20)) "Over the probe" 2>/dev/null &
cover=$!
desktop_track "$cover"
face_shows() { [[ $(pixel_at $((px + 150)) $((py + 110))) == 0,0,0 ]]; }
face_covered() { ! face_shows; }
wait_for 10 face_covered || fail "nothing covers the probe"
kill "$cover"
wait_for 10 face_shows ||
    fail "the probe did not paint while waiting: $(pixel_at $((px + 150)) $((py + 110)))"
probe_said "Probe C" "pointer 1 down .*" && fail "a click reached the program during the wait"
portal Hold boolean:false
wait_for 10 probe_said "Probe C" "bindings 1=bound" || fail "no answer after the wait"
wait_for 10 probe_said "Probe C" "pointer 1 down left .*" || fail "the click was lost"
[[ $(grep -c '^session ' "$DESKTOP_TMP/portal") == "$sessions" ]] || fail "a session too many"

note "an empty set closes the session"
last=$(sed -n 's/^session //p' "$DESKTOP_TMP/portal" | tail -n1)
probe_cmd "Probe C" shortcuts
probe_said "Probe C" "bindings" || fail "outcomes: $(probe_lines "Probe C" 'bindings.*')"
wait_for 5 portal_said "closed $last" || fail "the last session was not closed"
