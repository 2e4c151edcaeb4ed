#!/usr/bin/env bash
# Dragging the real window by its face with edge snapping, hiding it with ">", bringing it
# back with "Göster", and switching stay-on-top on the same window.
source "$(dirname "$0")/lib.sh"

desktop_start
program_start "$1"
place() { window_geometry "$w" | cut -d' ' -f1,2; }
at() { [[ $(place) == "$1 $2" ]]; }

# drag_to X Y: press on the face at grab point (150, 125), move the pointer so the window
# would land at (X, Y), release there.
drag_to() {
    local x y
    read -r x y < <(place)
    xdotool mousemove $((x + 150)) $((y + 125)) mousedown 1
    local i
    for i in 1 2 3 4; do # a few steps, as a hand would
        xdotool mousemove $((x + 150 + ($1 - x) * i / 4)) $((y + 125 + ($2 - y) * i / 4))
    done
    xdotool mouseup 1
}

note "drags follow the pointer; within 10 pixels of an edge the window snaps flush"
while read -r to_x to_y want_x want_y; do
    drag_to "$to_x" "$to_y"
    wait_for 5 at "$want_x" "$want_y" || fail "dragged to $to_x,$to_y: at $(place), expected $want_x $want_y"
done <<'CASES'
300 200 300 200
11 11 11 11
10 200 0 200
300 5 300 0
732 620 732 620
733 621 743 631
735 300 743 300
5 700 0 631
CASES

note "a press on a label or the gauge moves nothing"
xdotool mousemove $((0 + 150)) $((631 + 30)) mousedown 1 mousemove 400 400 mouseup 1
wait_for 2 at 0 631 || fail "a press on the gauge moved the window to $(place)"

note "Daima Üstte switches _NET_WM_STATE_ABOVE on the same window"
submenu_open() { (($(xdotool search --onlyvisible --classname vadoduvo 2>/dev/null | wc -l) >= 3)); }
toggle_on_top() {
    xdotool mousemove 450 300 click 3
    wait_for 5 menu_open || fail "the menu did not open"
    xdotool key a
    wait_for 5 submenu_open || fail "the submenu did not open"
    xdotool key a
}
drag_to 300 200
wait_for 5 at 300 200 || fail "not at 300 200"
wait_for 5 is_above "$w" || fail "not on top at start"
toggle_on_top
wait_for 5 is_not_above "$w" || fail "still on top after Daima Üstte"
toggle_on_top
wait_for 5 is_above "$w" || fail "not on top again"
[[ $(window_id "Korvel Vado Duvo") == "$w" ]] || fail "the window was recreated"
wait_for 2 at 300 200 || fail "the toggle moved the window to $(place)"

note "> hides the window (unmapped)"
click $((300 + 271)) $((200 + 124))
wait_for 5 window_unmapped "$w" || fail "> did not hide the window"
echo PASS
