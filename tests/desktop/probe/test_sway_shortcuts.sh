#!/usr/bin/env bash
# Global shortcuts on a real Wayland desktop (headless sway, the window on XWayland), through
# the desktop portal (a stand-in for it on the session's bus): bound there and not as key grabs
# of XWayland, which would see keys only while a window of the program has the focus; run by
# the portal's Activated signal with the focus elsewhere; refused where the portal leaves them out.
source "$(dirname "$0")/../wayland/lib.sh"
source "$(dirname "$0")/probe.sh"
PROBE=$1
PORTAL=$(dirname "$PROBE")/../portal/test-portal
GRABBER=$(dirname "$PROBE")/../grabber/key-grabber
need_executable "$PROBE" "$PORTAL" "$GRABBER"
command -v dbus-send >/dev/null || skip "dbus-send is not installed"

sway_start
"$PORTAL" >"$DESKTOP_TMP/portal" 2>&1 &
desktop_track $!
wait_for 10 grep -qx ready "$DESKTOP_TMP/portal" || fail "test-portal did not start"
portal() { # METHOD ARGS...: tells the stand-in portal what to do
    local method=$1
    shift
    dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop /test \
        "io.github.korvel.vadoduvo.TestPortal.$method" "$@" >/dev/null || fail "test-portal: $*"
}
bindings_are() {
    probe_said "Probe" "bindings $1" || fail "outcomes: $(probe_lines "Probe" 'bindings.*')"
}

note "bound through the portal, not as key grabs of XWayland"
probe_start "Probe"
probe_cmd "Probe" shortcuts 1 Ctrl+Alt+G 2 F9
bindings_are "1=bound 2=bound"
grep -qx "bind .* 1 CTRL+ALT+g Probe shortcut 1" "$DESKTOP_TMP/portal" ||
    fail "the portal was not asked for Ctrl+Alt+G: $(cat "$DESKTOP_TMP/portal")"
"$GRABBER" ctrl+alt+g >"$DESKTOP_TMP/grabber" 2>&1 </dev/null &
desktop_track $!
wait_for 10 grep -qx grabbed "$DESKTOP_TMP/grabber" || fail "Ctrl+Alt+G is held on XWayland"

note "the portal's Activated signal runs the shortcut while no window of the program has the focus"
focus_away
portal Activate string:1
wait_for 5 probe_said "Probe" "shortcut 1" || fail "shortcut 1 did not run"

note "a shortcut the portal leaves out is refused"
portal Refuse string:F9
probe_cmd "Probe" shortcuts 1 Ctrl+Alt+G 2 F9
bindings_are "1=bound 2=refused"
