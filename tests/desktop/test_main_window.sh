#!/usr/bin/env bash
# The real program on a real X server: its window, the label commands on the clipboard,
# the menu with its access keys, the help message, and the exit through "Çıkış".
source "$(dirname "$0")/lib.sh"

desktop_start
program_start "$1"

note "centred, 281x137, borderless, on top"
[[ $(window_geometry "$w") == "371 315 281 137" ]] || fail "geometry $(window_geometry "$w")"
wait_for 5 is_above "$w" || fail "not above other windows"
wait_for 5 test "$(pixel_at 371 315)" = "0,255,255" || fail "frame corner $(pixel_at 371 315)"
[[ $(pixel_at 376 400) == "0,0,0" ]] || fail "face $(pixel_at 376 400)"

note "the four command labels"
converts "Vado Duvo Şiş çay 😀" "Vâdø Dµvø \$ì\$ ¢ây 😀" click $(label 1)
converts "Vado Duvo Şiş" "V4d0 Duv0 Ş1ş" click $(label 2)
converts "çalışkan ilk" "çALışKAN ILK" click $(label 3)
converts "ÇİĞDEM ISIK" "ÇİĞdem isik" click $(label 4)
[[ $(pixel_at $((wx + 113)) $((wy + 30))) == "0,255,255" ]] || fail "the gauge is not full"

note "the menu at the pointer, its access keys run the hacks"
converts "Vado Duvo" "Vâdø Dµvø" menu_then 1
converts "Vado Duvo" "V4d0 Duv0" menu_then 2

note "help message: four lines, over the main window and its own; the window takes no clicks"
menu_then y
wait_for 10 window_visible "Yardım" || fail "the help message did not open"
b=$(window_id "Yardım")
is_above "$b" || fail "the main window can cover the help message"
[[ $(xprop -id "$b" WM_TRANSIENT_FOR | awk '{print $NF}') == $(printf '0x%x' "$w") ]] ||
    fail "not a message of the main window: $(xprop -id "$b" WM_TRANSIENT_FOR)"
# Lines of text: runs of rows with many dark pixels, left of where the OK button stands.
text_lines() {
    local x y width height
    read -r x y width height <<<"$(window_geometry "$1")"
    import -window root -crop "${width}x${height}+${x}+${y}" -depth 8 txt:- |
        awk -F'[(), :]+' -v right=$((width - 100)) '
            NR > 1 && $1 >= 60 && $1 < right && $3 + $4 + $5 < 300 { dark[$2]++ }
            END {
                for (y = 0; y <= '"$height"'; y++) {
                    if (dark[y] >= 20 && !inside) lines++
                    inside = dark[y] >= 20
                }
                print lines + 0
            }'
}
wait_for 5 test "$(text_lines "$b")" = 4 || fail "the help message shows $(text_lines "$b") lines"
read -r bx by bw bh <<<"$(window_geometry "$b")"
read -r x y <<<"$(label 6)"
((y > by + bh + 5)) || fail "the help message covers the label to click: $(window_geometry "$b"), $x $y"
click "$x" "$y" # "Çıkış" would end the program
# The click has been handled once the box is gone; Enter may first reach the main window
# while the focus goes back to the box, so it is pressed again.
for _ in 1 2 3 4 5 6; do
    xdotool key Return
    wait_for 1 window_gone "Yardım" && break
done
window_gone "Yardım" || fail "Enter did not close the help message"
program_ended && fail "the main window took a click under the help message"

note "Çıkış ends the program with status 0"
exits_with_zero_after click $(label 6)
echo "PASS"
