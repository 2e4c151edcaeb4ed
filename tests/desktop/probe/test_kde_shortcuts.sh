#!/usr/bin/env bash
# Global shortcuts of a Wayland session without the portal's, through KDE's shortcut daemon (a
# stand-in for it on the test's session bus): each shortcut is an action of the program's
# component with Qt's code of its keys, set as given; keys that another component holds are
# taken; the daemon's signal runs the shortcut; a set that drops a shortcut unregisters its
# action, and at the end the actions are left inactive.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/probe.sh"
PROBE=$1
DAEMON=$(dirname "$PROBE")/../portal/test-kglobalaccel
[[ -x $DAEMON ]] || fail "no test-kglobalaccel beside $PROBE"
for tool in dbus-daemon dbus-send; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done

desktop_start
export WAYLAND_DISPLAY=vadoduvo-no-compositor
"$DAEMON" >"$DESKTOP_TMP/daemon" 2>&1 &
DAEMON_PID=$!
desktop_track "$DAEMON_PID"
wait_for 10 grep -qx ready "$DESKTOP_TMP/daemon" || fail "test-kglobalaccel did not start"

daemon() { # METHOD ARGS...: tells the stand-in daemon what to do
    local method=$1
    shift
    dbus-send --session --print-reply --dest=org.kde.kglobalaccel /test \
        "io.github.korvel.vadoduvo.TestKGlobalAccel.$method" "$@" >/dev/null ||
        fail "test-kglobalaccel: $method $*"
}
daemon_said() { grep -qxF "$1" "$DESKTOP_TMP/daemon"; }
bindings_are() { probe_said "Probe" "bindings $1" || fail "outcomes: $(probe_lines "Probe" 'bindings.*')"; }
runs_reach() { (($(grep -cx "shortcut $1" "$(probe_out "Probe")") >= $2)); }

# Qt's codes of the keys: modifiers and key in one number.
CTRL_ALT_G=$((0x04000000 | 0x08000000 | 0x47))
F9=$((0x01000038))
SET_PRESENT_NO_AUTOLOADING=6

note "each shortcut is an action of the program's component, with its keys"
probe_start "Probe"
probe_cmd "Probe" shortcuts 1 Ctrl+Alt+G 2 F9
bindings_are "1=bound 2=bound"
for line in "register io.github.korvel.vadoduvo 1 Vado Duvo Probe Probe shortcut 1" \
    "set 1 $CTRL_ALT_G $SET_PRESENT_NO_AUTOLOADING" \
    "register io.github.korvel.vadoduvo 2 Vado Duvo Probe Probe shortcut 2" \
    "set 2 $F9 $SET_PRESENT_NO_AUTOLOADING"; do
    daemon_said "$line" || fail "the daemon was not asked: $line; it was: $(cat "$DESKTOP_TMP/daemon")"
done

note "the daemon's signal runs the shortcut"
daemon Press string:2
wait_for 5 runs_reach 2 1 || fail "shortcut 2 did not run"
daemon Press string:1
wait_for 5 runs_reach 1 1 || fail "shortcut 1 did not run"

note "keys another component holds are taken; a dropped shortcut's action is unregistered"
daemon Hold "int32:$F9"
probe_cmd "Probe" shortcuts 2 F9 3 Ctrl+Shift+F10
bindings_are "2=taken 3=bound"
daemon_said "unregister io.github.korvel.vadoduvo 1" || fail "action 1 was not unregistered"
daemon Press string:2
daemon Press string:3
wait_for 5 runs_reach 3 1 || fail "shortcut 3 did not run"
[[ $(grep -cx "shortcut 2" "$(probe_out "Probe")") == 1 ]] || fail "a taken shortcut ran"

note "at the end the actions are left inactive"
probe_send "Probe" quit
wait_for 10 window_gone "Probe" || fail "the probe did not end"
wait_for 5 daemon_said "inactive 3" || fail "action 3 was not left inactive"
