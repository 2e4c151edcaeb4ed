#!/usr/bin/env bash
# The Qt backend's popup menu and message box: what the user chooses comes back as the entry's
# id or the button's code, disabled entries cannot be chosen, and a message box is modal and
# not covered by a window that stays on top.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/probe.sh"
PROBE=$1

desktop_start
probe_start "Probe" --at 0 0

# The menu's window is the mapped one at the point asked for; old ones may linger unmapped.
menu_open() {
    local id
    for id in $(xwininfo -root -tree | awk '/ \+300\+300$/ {print $1}'); do
        window_mapped "$id" && return 0
    done
    return 1
}
menu_closed() { ! menu_open; }

# choose KEYS... EXPECTED: opens the menu, types the keys, expects "menu EXPECTED".
choose() {
    local expected=${*: -1}
    local keys=("${@:1:$#-1}")
    local before
    before=$(probe_lines "Probe" 'menu [0-9]+' | wc -l)
    probe_send "Probe" menu 300 300
    wait_for 5 menu_open || fail "the menu did not open"
    xdotool key --delay 60 "${keys[@]}"
    wait_for 5 test "$(probe_lines "Probe" 'menu [0-9]+' | wc -l)" -gt "$before" ||
        fail "the menu did not close after ${keys[*]}"
    local got
    got=$(probe_lines "Probe" 'menu [0-9]+' | tail -n1)
    [[ $got == "menu $expected" ]] || fail "${keys[*]} chose '$got', not $expected"
    wait_for 5 menu_closed || fail "the menu stays open"
}

note "menu: escape chooses nothing, the first item follows the leading separator"
choose Escape 0
choose Down Return 1
note "menu: the disabled item is passed over, a submenu item is reached"
choose Down Down Right Return 3
choose Up Return 4

# answer FLAGS KEY EXPECTED: opens a message box, answers it with KEY, expects the code.
answer() {
    local before
    before=$(probe_lines "Probe" 'msgbox [0-9]+' | wc -l)
    probe_send "Probe" msgbox "$1"
    wait_for 5 window_visible "Yardım" || fail "no message box for flags $1"
    box=$(window_id "Yardım")
    is_above "$box" || fail "the box can be covered by the window that stays on top"
    if [[ $1 == 36 ]]; then
        # A click on the probe's window outside the box must not reach the probe.
        read -r bx by bw bh <<<"$(window_geometry "$box")"
        ((bx > 250 || by > 120 || bx + bw <= 250 || by + bh <= 120)) ||
            fail "the box covers the spot to click"
        click 250 120
    fi
    # The focus may still be on its way back to the box (the window manager focuses a
    # clicked window, Qt hands it back to the modal one), so a key may be lost: repeat it.
    local tries
    for tries in 1 2 3 4 5 6; do
        xdotool key "$2"
        wait_for 1 test "$(probe_lines "Probe" 'msgbox [0-9]+' | wc -l)" -gt "$before" && break
    done
    test "$(probe_lines "Probe" 'msgbox [0-9]+' | wc -l)" -gt "$before" ||
        fail "the box did not close on $2"
    [[ $(probe_lines "Probe" 'msgbox [0-9]+' | tail -n1) == "msgbox $3" ]] ||
        fail "flags $1, key $2: got $(probe_lines "Probe" 'msgbox [0-9]+' | tail -n1)"
    wait_for 5 window_gone "Yardım" || fail "the box stays"
}

note "message box: the buttons give their codes; it is modal"
answer 36 n 7 # MB_YESNO | MB_ICONQUESTION: No
click 251 121
wait_for 5 probe_said "Probe" 'pointer 1 up left 251 121 0' || fail "the window takes no clicks"
probe_said "Probe" 'pointer 1 .* 250 120 .*' && fail "a click reached the window behind the box"
answer 36 y 6    # Yes
answer 64 Return 1 # MB_OK | MB_ICONINFORMATION
answer 1 Escape 2  # MB_OKCANCEL: Cancel

note "a dialog frame: the client area where asked, in a frame known before it shows"
probe_cmd "Probe" dialog 400 300
wait_for 5 window_visible "Probe Dialog" || fail "no dialog"
d=$(window_id "Probe Dialog")
[[ $(window_geometry "$d") == "400 300 200 100" ]] || fail "dialog at $(window_geometry "$d")"
# _NET_FRAME_EXTENTS counts left, right, top, bottom.
read -r left right top bottom < <(xprop -id "$d" _NET_FRAME_EXTENTS | awk -F' = ' '{print $2}' | tr -d ,)
((top > 10)) || fail "the dialog has no title bar: $(xprop -id "$d" _NET_FRAME_EXTENTS)"
told=$(probe_lines "Probe" 'frame .*' | tail -n1)
[[ $told == "frame $left $top $right $bottom" ]] || fail "told '$told' before it showed"

note "a fixed dialog of the main window: the hints the window manager needs"
p=$(window_id "Probe")
fixed_dialog_of "$d" "$p" 200 100
icon_is_clear "$d" || fail "the dialog's title has an icon: $(xprop -id "$d" _NET_WM_ICON | head -c 200)"

note "minimized, the dialog shows again at once"
minimized_and_back "$d" || fail "the dialog did not come back after minimizing ($?)"
wait_for 5 window_mapped "$d" || fail "the dialog is not shown"
[[ $(window_geometry "$d") == "400 300 200 100" ]] || fail "restored at $(window_geometry "$d")"

note "the user's moves are reported"
xdotool windowmove "$d" 500 350
wait_for 5 probe_said "Probe" 'moved 2 500 350' || fail "the user's move was not reported"

note "while the dialog is modal the main window takes no clicks"
probe_cmd "Probe" modal 1
[[ $(window_geometry "$d") == "500 350 200 100" ]] || fail "modal moved it to $(window_geometry "$d")"
click 240 110
# The move's notice reaches the probe after the click's events: then the click was handled.
xdotool windowmove "$d" 510 360
wait_for 5 probe_said "Probe" 'moved 2 510 360' || fail "the user's move was not reported"
probe_cmd "Probe" modal 0
click 241 111
wait_for 5 probe_said "Probe" 'pointer 1 up left 241 111 0' || fail "no clicks after modal 0"
probe_said "Probe" 'pointer 1 .* 240 110 .*' && fail "a click reached the window behind the modal one"
probe_cmd "Probe" destroy
wait_for 5 window_gone "Probe Dialog" || fail "the destroyed dialog stays"
echo PASS
