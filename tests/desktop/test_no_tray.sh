#!/usr/bin/env bash
# The real program where the desktop lacks a part: without a display it says so on one line
# and ends with status 1; in a Wayland session without a notification area (a GNOME desktop
# without its AppIndicator extension) it runs on XWayland, fully from its window and its menu
# (the icon is simply not shown), and ends with status 0.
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

desktop_start # no trayer: nobody owns the notification area
tray_running && fail "a notification area is running"
# Left to itself, Qt would pick its Wayland plugin (when installed) for such a session, fail
# to reach the compositor and abort; the program has to choose X on its own.
env WAYLAND_DISPLAY=wayland-4093 XDG_SESSION_TYPE=wayland \
    "$VADODUVO" >"$DESKTOP_TMP/vadoduvo.log" 2>&1 &
pid=$!
desktop_track "$pid"
wait_for 30 window_visible "Korvel Vado Duvo" ||
    fail "the main window did not show: $(cat "$DESKTOP_TMP/vadoduvo.log")"
w=$(window_id "Korvel Vado Duvo")
read -r wx wy _ _ <<<"$(window_geometry "$w")"
wait_for 5 is_above "$w" || fail "not above other windows"

clip_is() { [[ $(xclip -selection clipboard -o 2>/dev/null) == "$1" ]]; }
converts() { # converts INPUT EXPECTED ACTION...
    printf '%s' "$1" >"$DESKTOP_TMP/in"
    clip_put "$DESKTOP_TMP/in"
    wait_for 10 clip_is "$1" || fail "xclip did not take the clipboard over"
    local expected=$2
    shift 2
    "$@"
    wait_for 10 clip_is "$expected" ||
        fail "after '$*': clipboard '$(xclip -selection clipboard -o)', expected '$expected'"
}
label() { echo $((wx + 58)) $((wy + 18 + 16 * ($1 - 1) + 6)); }
menu_open() { xdotool search --onlyvisible --classname vadoduvo 2>/dev/null | grep -qv "^$w\$"; }
menu_then() { # menu_then KEY: right-click the face, then press KEY in the open menu
    xdotool mousemove $((wx + 150)) $((wy + 125)) click 3
    wait_for 5 menu_open || fail "the menu did not open"
    xdotool key "$1"
}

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
click $(label 6)
ended() { ! kill -0 "$pid" 2>/dev/null; }
wait_for 10 ended || fail "the program did not end"
wait "$pid"
status=$?
[[ $status == 0 ]] || fail "exit status $status: $(cat "$DESKTOP_TMP/vadoduvo.log")"
! grep -i 'tray' "$DESKTOP_TMP/vadoduvo.log" || fail "the program complained about the tray"
echo "PASS"
