#!/usr/bin/env bash
# The frames of the program's dialogs (the About dialog, the help message, the shortcut dialog)
# under two window managers that treat them differently (openbox, xfwm4): no icon in their
# title, neither the main window's nor the window manager's own; a full-screen or maximize
# request changes nothing; minimized, each is back at once where it was, each time.
source "$(dirname "$0")/lib.sh"

# frame_holds TITLE: the dialog of that title keeps its frame and place.
frame_holds() {
    local d place
    d=$(window_id "$1")
    place=$(window_geometry "$d")
    icon_is_clear "$d" || fail "$1: its title has an icon: $(xprop -id "$d" _NET_WM_ICON | head -c 200)"
    [[ $(xprop -id "$d" _MOTIF_WM_HINTS) != *", 0x1a,"* ]] || fail "$1: asks for a window menu button"
    local request
    for request in fullscreen maximized_vert,maximized_horz; do
        wmctrl -i -r "$d" -b add,$request
        # Asked and put back: the state is gone and the window is where it was.
        wait_for 5 eval '! net_wm_state "$d" | grep -qE "FULLSCREEN|MAXIMIZED" && [[ $(window_geometry "$d") == "$place" ]]' ||
            fail "$1: after $request at $(window_geometry "$d"), $(net_wm_state "$d"), not at $place"
    done
    local round
    for round in 1 2 3; do
        minimized_and_back "$d" || fail "$1: not back after minimizing (round $round: $?)"
        wait_for 5 eval '[[ $(window_geometry "$d") == "$place" ]]' ||
            fail "$1: minimized $round times, at $(window_geometry "$d"), not at $place"
    done
}

desktop_start
for wm in openbox xfwm4; do
    if [[ $wm == xfwm4 ]]; then
        command -v xfwm4 >/dev/null || { note "xfwm4 is not installed: not tried"; break; }
        before=$(xprop -root _NET_SUPPORTING_WM_CHECK)
        xfwm4 --replace --compositor=off --sm-client-disable >"$DESKTOP_TMP/xfwm4.log" 2>&1 &
        desktop_track $!
        wait_for 10 eval '[[ $(xprop -root _NET_SUPPORTING_WM_CHECK) != "$before" ]]' ||
            fail "xfwm4 did not take over: $(cat "$DESKTOP_TMP/xfwm4.log")"
    fi
    program_start "$1"
    note "$wm: the About dialog"
    click $((wx + 58)) $((wy + 88))
    wait_for 10 window_visible "Hakkında" || fail "'Hakkında' did not open the dialog"
    frame_holds "Hakkında"
    xdotool key Return
    wait_for 10 window_gone "Hakkında" || fail "Enter did not close the About dialog"

    note "$wm: the help message"
    menu_then y
    wait_for 10 window_visible "Yardım" || fail "the help message did not open"
    frame_holds "Yardım"
    wmctrl -a "Yardım"
    xdotool key Return
    wait_for 10 window_gone "Yardım" || fail "Enter did not close the help message"

    note "$wm: the shortcut dialog"
    menu_then a
    xdotool key k
    wait_for 10 window_visible "Kısayol Tuşları" || fail "the shortcut dialog did not open"
    frame_holds "Kısayol Tuşları"
    xdotool key Escape
    wait_for 10 window_gone "Kısayol Tuşları" || fail "Esc did not close the shortcut dialog"
    exits_with_zero_after kill -TERM "$PROGRAM_PID"
done
