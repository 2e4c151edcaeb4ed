#!/usr/bin/env bash
# The real program where the desktop lacks a part: without a display it says so on one line
# and ends with status 1; in a Wayland session without a notification area (a GNOME desktop
# without its AppIndicator extension) it runs on XWayland, fully from its window and its menu
# (the icon is simply not shown, which it says once on standard error, its only line there),
# and ends with status 0.
source "$(dirname "$0")/lib.sh"
VADODUVO=$1

note "without a display: one line on standard error, status 1"
# An empty DISPLAY, and one that names a server that is not there; a Wayland session
# without X changes nothing, since the program runs on XWayland.
for display in "" ":4093"; do
    env DISPLAY="$display" WAYLAND_DISPLAY=wayland-4093 XDG_SESSION_TYPE=wayland \
        timeout 20 "$VADODUVO" </dev/null >"$DESKTOP_TMP/nodisplay.out" 2>"$DESKTOP_TMP/nodisplay.err"
    status=$?
    [[ $status == 1 ]] || fail "DISPLAY='$display': status $status"
    [[ $(wc -l <"$DESKTOP_TMP/nodisplay.err") == 1 ]] &&
        grep -q '^vadoduvo: .*display' "$DESKTOP_TMP/nodisplay.err" ||
        fail "DISPLAY='$display': standard error '$(cat "$DESKTOP_TMP/nodisplay.err")'"
    [[ ! -s $DESKTOP_TMP/nodisplay.out ]] || fail "DISPLAY='$display': wrote to standard output"
done

note "a platform Qt cannot start: Qt's own lines, not ours, and Qt's abort"
# Qt's messages are held back while it opens the display; they must still come out.
(
    ulimit -c 0
    env QT_QPA_PLATFORM=vadoduvo-no-such-platform timeout 20 "$VADODUVO" </dev/null \
        >/dev/null 2>"$DESKTOP_TMP/noplatform.err"
)
status=$?
[[ $status == 134 ]] || fail "unknown platform: status $status"
grep -q 'vadoduvo-no-such-platform' "$DESKTOP_TMP/noplatform.err" &&
    grep -q 'no Qt platform plugin could be initialized' "$DESKTOP_TMP/noplatform.err" &&
    ! grep -q '^vadoduvo: ' "$DESKTOP_TMP/noplatform.err" ||
    fail "unknown platform: standard error '$(cat "$DESKTOP_TMP/noplatform.err")'"

desktop_start # no trayer: nobody owns the notification area
tray_running && fail "a notification area is running"
# Left to itself, Qt would pick its Wayland plugin (when installed) for such a session, fail
# to reach the compositor and abort; the program has to choose X on its own.
# Without diagnostics, as a user runs it.
program_start "$VADODUVO" WAYLAND_DISPLAY=wayland-4093 XDG_SESSION_TYPE=wayland VADODUVO_DEBUG=0
wait_for 5 is_above "$w" || fail "not above other windows"

note "labels and the menu convert the clipboard"
converts "Vado Duvo Şiş" "Vâdø Dµvø \$ì\$" click $(label 1)
converts "Vado Duvo" "V4d0 Duv0" menu_then 2
converts "çalışkan" "çALışKAN" click $(label 3)

note "the About dialog opens from the menu and closes"
menu_then h
wait_for 10 window_visible "Hakkında" || fail "the About dialog did not open"
xdotool key Return
wait_for 10 window_gone "Hakkında" || fail "Enter did not close the About dialog"

note "Çıkış ends the program with status 0"
wait_for 20 grep -q 'notification area' "$DESKTOP_TMP/vadoduvo.log" ||
    fail "the program did not say why its icon is missing"
exits_with_zero_after click $(label 6)
[[ $(cat "$DESKTOP_TMP/vadoduvo.log") == \
    "vadoduvo: no notification area (system tray) on this desktop: the tray icon is not shown" ]] ||
    fail "standard error: $(cat "$DESKTOP_TMP/vadoduvo.log")"
echo "PASS"
