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

note "help message: Enter closes it"
menu_then y
wait_for 10 window_visible "Yardım" || fail "the help message did not open"
xdotool key Return
wait_for 10 window_gone "Yardım" || fail "Enter did not close the help message"

note "Çıkış ends the program with status 0"
exits_with_zero_after click $(label 6)
echo "PASS"
