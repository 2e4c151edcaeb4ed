#!/usr/bin/env bash
# The About dialog on a real X server: it opens from the label and from the menu, centred with
# its frame, over the stay-on-top main window, as a fixed dialog of the main window, with
# etched text; the main window takes no clicks meanwhile; Esc and the window manager's close
# request leave it open; Enter and Alt+T close it; it opens again where it was left.
source "$(dirname "$0")/lib.sh"

desktop_start
program_start "$1"
[[ $(window_geometry "$w") == "371 315 281 137" ]] || fail "main window at $(window_geometry "$w")"

about_open() { window_visible "Hakkında"; }
about_closed() { window_gone "Hakkında"; }
# about_place: "X Y" of the dialog's client area.
about_place() { window_geometry "$(window_id "Hakkında")" | cut -d' ' -f1,2; }
pixel_is() { [[ $(pixel_at "$1" "$2") == "$3" ]]; }

note "the label opens the dialog centred with its frame, over the main window"
click $((371 + 58)) $((315 + 88))
wait_for 10 about_open || fail "'Hakkında' did not open the dialog"
d=$(window_id "Hakkında")
# _NET_FRAME_EXTENTS: left, right, top, bottom (1, 1, 20, 1 with openbox's own theme, so
# 371 306 281 175).
read -r fl fr ft fb < <(xprop -id "$d" _NET_FRAME_EXTENTS | awk -F' = ' '{print $2}' | tr -d ,)
((ft > 10)) || fail "no title bar: $(xprop -id "$d" _NET_FRAME_EXTENTS)"
centred="$(((1024 - (fl + 281 + fr)) / 2 + fl)) $(((768 - (ft + 175 + fb)) / 2 + ft)) 281 175"
[[ $(window_geometry "$d") == "$centred" ]] || fail "dialog at $(window_geometry "$d"), not $centred"
read -r dx dy < <(about_place)

note "a fixed dialog of the main window: no resizing, only moving offered"
fixed_dialog_of "$d" "$w" 281 175
# The top of Button1 lies over the main window: drawn there, the dialog is the upper one.
button_x=$((dx + 88 + 44)) button_y=$((dy + 144 + 5))
wait_for 5 pixel_is "$button_x" "$((dy + 144 + 1))" "255,255,255" ||
    fail "Button1 is not drawn over the main window: $(pixel_at "$button_x" "$((dy + 145))")"

note "the text is etched: dark glyphs with a light copy one pixel right and below"
# Over the programmer line, count dark pixels whose lower right neighbour is light.
etched_pairs() {
    import -window root -crop "150x16+$((dx + 8 + 48))+$((dy + 8 + 10))" -depth 8 txt:- |
        awk -F'[(), :]+' 'NR > 1 {
            x = $1; y = $2; r = $3; g = $4; b = $5
            dark[x "," y] = (r + g + b < 200)
            light[x "," y] = (r > 240 && g > 240 && b > 240)
        }
        END {
            n = 0
            for (k in dark) if (dark[k]) { split(k, p, ","); if (light[(p[1] + 1) "," (p[2] + 1)]) n++ }
            print n
        }'
}
pairs=$(etched_pairs)
((pairs > 20)) || fail "only $pairs etched pixels on the programmer line"

note "out of the main window's way, the main window still takes no clicks"
printf 'abc' >"$DESKTOP_TMP/in"
clip_put "$DESKTOP_TMP/in"
xdotool windowmove "$d" 40 60
wait_for 10 test "$(about_place | cut -d' ' -f1)" -lt 330 || fail "the dialog did not move"
read -r dx dy < <(about_place)
click $((371 + 58)) $((315 + 50 + 6)) # "Text Büyüt" would make the clipboard ABC

note "Esc and the window manager's close request leave it open"
xdotool key Escape
if command -v wmctrl >/dev/null; then
    wmctrl -c "Hakkında"
else
    xdotool key alt+F4 # openbox's binding for its close request
fi
# Everything sent so far is handled once a press on Button1 shows it pressed; releasing
# outside the button then leaves the dialog open.
pressed_at=$((dx + 88 + 6))
xdotool mousemove $((dx + 88 + 44)) $((dy + 144 + 12)) mousedown 1
wait_for 10 pixel_is "$pressed_at" $((dy + 145)) "128,128,128" || fail "Button1 did not show pressed"
xdotool mousemove $((dx + 40)) $((dy + 40)) mouseup 1
wait_for 10 pixel_is "$pressed_at" $((dy + 145)) "255,255,255" || fail "Button1 stayed pressed"
about_open || fail "the dialog closed"
clip_is abc || fail "the main window took a click: the clipboard holds '$(xclip -selection clipboard -o)'"

note "Enter closes it"
xdotool key Return
wait_for 10 about_closed || fail "Enter did not close the dialog"

note "the menu opens it again where it was left; Alt+T closes it"
xdotool mousemove $((371 + 150)) $((315 + 125)) click 3
wait_for 5 menu_open || fail "the menu did not open"
xdotool key h
wait_for 10 about_open || fail "the menu's 'Hakkında' did not open the dialog"
[[ $(about_place) == "$dx $dy" ]] || fail "reopened at $(about_place), left at $dx $dy"
xdotool key alt+t
wait_for 10 about_closed || fail "Alt+T did not close the dialog"

note "the program goes on: the main window takes clicks again"
click $((371 + 58)) $((315 + 50 + 6))
wait_for 10 clip_is ABC || fail "the main window took no click after the dialog"
echo "PASS"
