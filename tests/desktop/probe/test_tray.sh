#!/usr/bin/env bash
# The notification-area icon of the Qt backend on an XEmbed host (trayer): it appears, its
# clicks arrive as the mouse messages the layer expects, also while a message box is open or
# a dialog is modal, and it goes and comes back on request, also when requests come before
# the icon is made and while the window is on its way to the screen.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/probe.sh"
PROBE=$1
instance=$(basename "$PROBE")

desktop_start --tray
probe_start "Probe" --tray
probe_said "Probe" 'tray-request 1' || fail "the first icon was refused"
wait_for 10 tray_icon_shown "$instance" || fail "no icon embedded in the panel"
probe_cmd "Probe" state
probe_said "Probe" 'caps tray=1 .*' || fail "$(probe_lines "Probe" 'caps .*')"

read -r x y w h <<<"$(tray_icon_geometry "$instance")"
cx=$((x + w / 2))
cy=$((y + h / 2))

tray_messages() { probe_lines "Probe" 'tray 1 7 0x[0-9a-f]+' | awk '{print $4}' | paste -sd' '; }

note "a double-click is a press, then a double-click"
click "$cx" "$cy" 1 2
wait_for 5 probe_said "Probe" 'tray 1 7 0x0203' || fail "no double-click; got: $(tray_messages)"
[[ $(tray_messages) == "0x0201 0x0203" ]] || fail "got $(tray_messages)"

note "a right-click is a right press"
click "$cx" "$cy" 3
wait_for 5 probe_said "Probe" 'tray 1 7 0x0204' || fail "no right press; got: $(tray_messages)"
[[ $(tray_messages) == "0x0201 0x0203 0x0204" ]] || fail "got $(tray_messages)"

note "the clicks arrive while a message box is open and while a dialog is modal"
tray_count() { probe_lines "Probe" 'tray 1 7 0x[0-9a-f]+' | wc -l; }
before=$(tray_count)
probe_send "Probe" msgbox 0
wait_for 5 window_visible "Yardım" || fail "no message box"
click "$cx" "$cy" 1 2
wait_for 5 test "$(tray_count)" -ge $((before + 2)) || fail "no clicks under the box: $(tray_messages)"
xdotool key Return
wait_for 5 probe_said "Probe" 'msgbox 1' || fail "the box did not close"
probe_cmd "Probe" dialog 300 300
probe_cmd "Probe" modal 1
before=$(tray_count)
click "$cx" "$cy" 3
wait_for 5 test "$(tray_count)" -gt "$before" || fail "no click under the modal dialog: $(tray_messages)"
probe_cmd "Probe" destroy

note "requests: modify a known icon, delete it, add it again"
probe_cmd "Probe" tray tip A new tip
[[ $(probe_lines "Probe" 'tray-request .*' | tail -n1) == "tray-request 1" ]] || fail "modify refused"
probe_cmd "Probe" tray delete
wait_for 10 tray_icon_gone "$instance" || fail "the deleted icon stays in the panel"
probe_cmd "Probe" tray tip Not there
[[ $(probe_lines "Probe" 'tray-request .*' | tail -n1) == "tray-request 0" ]] ||
    fail "a modify of a deleted icon was taken"
probe_cmd "Probe" tray add Back again
wait_for 10 tray_icon_shown "$instance" || fail "the icon did not come back"

note "requests before the icon is made (it is made once the event loop runs)"
probe_batch "Probe" "tray delete" "tray add Quick" "tray tip Changed at once"
wait_for 10 tray_icon_shown "$instance" || fail "an icon changed before it was made did not show"
probe_batch "Probe" "tray delete" "tray add Brief" "tray delete"
wait_for 10 tray_icon_gone "$instance" || fail "the deleted icon stays in the panel"
probe_cmd "Probe" state
tray_icon_gone "$instance" || fail "an icon deleted before it was made showed"
probe_cmd "Probe" tray add Last
wait_for 10 tray_icon_shown "$instance" || fail "no icon after the deleted one"

note "an icon asked for as a window is shown waits for the window, and comes all the same"
# Made in the same batch, the dialog is on its way to the screen when the icon would be made.
probe_batch "Probe" "tray delete" "dialog 300 300" "tray add With the window"
wait_for 10 tray_icon_shown "$instance" || fail "no icon after showing a dialog"
probe_cmd "Probe" destroy
# A window manager that does not answer never maps the dialog: the icon waits a moment only.
kill -STOP "$WM_PID"
probe_batch "Probe" "tray delete" "dialog 300 300" "tray add Without the window"
wait_for 10 tray_icon_shown "$instance"
shown=$?
kill -CONT "$WM_PID"
((shown == 0)) || fail "no icon while a dialog waited for the window manager"
probe_cmd "Probe" destroy
echo PASS
