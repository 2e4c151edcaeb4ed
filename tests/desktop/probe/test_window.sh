#!/usr/bin/env bash
# The native window of the Qt backend: placement, painting, stay-on-top, hide and show,
# explicit moves, moves by the window manager, and pointer input in screen coordinates.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/probe.sh"
PROBE=$1

note "without a display the program says so on one line and ends with status 1"
for display in "" ":4093"; do
    DISPLAY=$display timeout 20 "$PROBE" </dev/null >/dev/null 2>"$DESKTOP_TMP/nodisplay.err"
    status=$?
    [[ $status == 1 ]] || fail "DISPLAY='$display': status $status"
    [[ $(wc -l <"$DESKTOP_TMP/nodisplay.err") == 1 ]] ||
        fail "DISPLAY='$display': $(cat "$DESKTOP_TMP/nodisplay.err")"
done

desktop_start
probe_start "Probe A" --at 100 120
a=$(window_id "Probe A")

note "placed where asked, client area 281x137, no frame"
[[ $(window_geometry "$a") == "100 120 281 137" ]] || fail "geometry $(window_geometry "$a")"
wait_for 5 test "$(pixel_at 100 120)" = "0,255,255" || fail "frame corner is $(pixel_at 100 120)"
[[ $(pixel_at 104 124) == "0,255,255" ]] || fail "frame band is $(pixel_at 104 124)"
[[ $(pixel_at 105 125) == "0,0,0" ]] || fail "face is $(pixel_at 105 125)"

note "stay-on-top switches on the same window, mapped or hidden"
wait_for 5 is_above "$a" || fail "a topmost window lacks _NET_WM_STATE_ABOVE"
probe_cmd "Probe A" topmost 0
wait_for 5 is_not_above "$a" || fail "still above after topmost 0"
probe_cmd "Probe A" topmost 1
wait_for 5 is_above "$a" || fail "not above after topmost 1"
[[ $(window_id "Probe A") == "$a" ]] || fail "the window was recreated"

probe_cmd "Probe A" hide
wait_for 5 window_unmapped "$a" || fail "hide left the window mapped"
wait_for 5 window_gone "Probe A" || fail "hidden window still listed as visible"
probe_cmd "Probe A" show
wait_for 5 window_visible "Probe A" || fail "show did not map the window"
[[ $(window_id "Probe A") == "$a" ]] || fail "show mapped another window"
wait_for 5 is_above "$a" || fail "not above after hide and show"
[[ $(window_geometry "$a") == "100 120 281 137" ]] || fail "shown at $(window_geometry "$a")"

for state in 0 1; do
    probe_cmd "Probe A" hide
    wait_for 5 window_unmapped "$a" || fail "hide left the window mapped"
    probe_cmd "Probe A" topmost "$state"
    probe_cmd "Probe A" show
    wait_for 5 window_mapped "$a" || fail "show did not map the window"
    if ((state)); then
        wait_for 5 is_above "$a" || fail "topmost set while hidden was lost"
    else
        wait_for 5 is_not_above "$a" || fail "topmost cleared while hidden came back"
    fi
    [[ $(window_geometry "$a") == "100 120 281 137" ]] || fail "shown at $(window_geometry "$a")"
done

probe_cmd "Probe A" hide
probe_cmd "Probe A" move 130 150
probe_cmd "Probe A" show
wait_for 5 window_mapped "$a" || fail "show did not map the window"
wait_for 5 test "$(window_geometry "$a")" = "130 150 281 137" ||
    fail "moved while hidden, shown at $(window_geometry "$a")"

note "a topmost window stays over an active one; switched off, it does not"
stacked_over() { # stacked_over UPPER LOWER
    local list
    list=$(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | tr ' ' '\n' | grep '^0x')
    local upper lower
    upper=$(grep -nx "$(printf '0x%x' "$1")" <<<"$list" | cut -d: -f1)
    lower=$(grep -nx "$(printf '0x%x' "$2")" <<<"$list" | cut -d: -f1)
    [[ -n $upper && -n $lower && $upper -gt $lower ]]
}
probe_start "Probe B" --at 200 200 --below
b=$(window_id "Probe B")
probe_cmd "Probe B" show
wait_for 5 stacked_over "$a" "$b" || fail "the active window covers the topmost one"
probe_cmd "Probe A" topmost 0
probe_cmd "Probe B" show
wait_for 5 stacked_over "$b" "$a" || fail "the window is still kept on top"
probe_cmd "Probe A" topmost 1
wait_for 5 stacked_over "$a" "$b" || fail "topmost again did not raise over the active window"

note "explicit moves go where asked and are not reported back"
probe_cmd "Probe A" move 300 200
wait_for 5 test "$(window_geometry "$a")" = "300 200 281 137" || fail "moved to $(window_geometry "$a")"
for x in 310 320 330 340 350; do
    probe_cmd "Probe A" move "$x" 210
done
wait_for 5 test "$(window_geometry "$a")" = "350 210 281 137" || fail "ended at $(window_geometry "$a")"
probe_said "Probe A" 'moved .*' && fail "own moves were reported: $(probe_lines "Probe A" 'moved .*')"

note "a move by someone else is reported with the client origin"
xdotool windowmove "$a" 400 300
wait_for 5 probe_said "Probe A" 'moved 1 400 300' || fail "no report of the outside move"
probe_cmd "Probe A" move 360 220
wait_for 5 test "$(window_geometry "$a")" = "360 220 281 137" || fail "moved to $(window_geometry "$a")"

note "pointer input arrives in screen coordinates with button and shift state"
click 400 250
wait_for 5 probe_said "Probe A" 'pointer 1 up left 400 250 0' || fail "no release reported"
probe_said "Probe A" 'pointer 1 down left 400 250 8' || fail "no press with ssLeft"
click 410 260 1 2
wait_for 5 probe_said "Probe A" 'pointer 1 double left 410 260 72' || fail "no double-click"
[[ $(probe_lines "Probe A" 'pointer 1 down left 410 260 .*' | wc -l) -eq 1 ]] ||
    fail "a double-click reported two presses"
click 420 270 3
wait_for 5 probe_said "Probe A" 'pointer 1 up right 420 270 0' || fail "no right release"
probe_said "Probe A" 'pointer 1 down right 420 270 16' || fail "no press with ssRight"
xdotool mousemove 20 20
wait_for 5 probe_said "Probe A" 'left 1' || fail "no leave reported"

note "the hint at the resting pointer shows in a tool tip, and goes when the pointer leaves"
# The tool tip has no title of its own, so Qt names it after the application.
tooltip_shown() {
    local id
    for id in $(xwininfo -root -tree | awk '/"Vado Duvo Probe": \("vadoduvo-probe"/ {print $1}'); do
        window_mapped "$id" && return 0
    done
    return 1
}
xdotool mousemove 450 300
wait_for 10 tooltip_shown || fail "no tool tip"
xdotool mousemove 20 20
wait_for 10 eval '! tooltip_shown' || fail "the tool tip stays"

note "keys reach the window: Enter, Escape, Tab, Space, characters lower case with Alt"
# Key codes: 1 Enter, 2 Escape, 3 Tab, 4 Space, 5 Character; shift 1 Shift, 2 Alt, 4 Ctrl.
click 450 300
xdotool key Return Escape Tab space a shift+b alt+c shift+Tab
wait_for 5 probe_said "Probe A" 'key 1 3 0 1' || fail "keys missing: $(probe_lines "Probe A" 'key .*')"
keys=$(probe_lines "Probe A" 'key 1 [1-5] .*' | cut -d' ' -f3- | paste -sd'|')
[[ $keys == "1 0 0|2 0 0|3 0 0|4 0 0|5 97 0|5 98 1|5 99 2|3 0 1" ]] || fail "keys: $keys"

note "a close request goes to the layer, and nowhere once closing is disabled"
wmctrl -c "Probe A"
wait_for 5 probe_said "Probe A" 'close 1' || fail "the close request was not passed on"
window_visible "Probe A" || fail "the window closed by itself"
probe_cmd "Probe A" closable 0
wmctrl -c "Probe A"
# The window manager passes requests on in order: once the move is reported, the close
# request before it has been dealt with.
xdotool windowmove "$a" 380 230
wait_for 5 probe_said "Probe A" 'moved 1 380 230' || fail "no report of the outside move"
[[ $(probe_lines "Probe A" 'close 1' | wc -l) == 1 ]] || fail "a disabled close was passed on"
echo PASS
