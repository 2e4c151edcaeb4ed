#!/usr/bin/env bash
# The real program on a real X server: its window, the label commands on the clipboard,
# the menu with its access keys, the help message, and the exit through "Çıkış".
source "$(dirname "$0")/lib.sh"
VADODUVO=$1

desktop_start
"$VADODUVO" >"$DESKTOP_TMP/vadoduvo.log" 2>&1 &
pid=$!
desktop_track "$pid"
wait_for 30 window_visible "Korvel Vado Duvo" || fail "the main window did not show"
w=$(window_id "Korvel Vado Duvo")

note "centred, 281x137, borderless, on top"
[[ $(window_geometry "$w") == "371 315 281 137" ]] || fail "geometry $(window_geometry "$w")"
wait_for 5 is_above "$w" || fail "not above other windows"
wait_for 5 test "$(pixel_at 371 315)" = "0,255,255" || fail "frame corner $(pixel_at 371 315)"
[[ $(pixel_at 376 400) == "0,0,0" ]] || fail "face $(pixel_at 376 400)"

# label N: the screen point of CamLabelN's middle.
label() { echo $((371 + 58)) $((315 + 18 + 16 * ($1 - 1) + 6)); }

converts() { # converts INPUT EXPECTED ACTION...
    printf '%s' "$1" >"$DESKTOP_TMP/in"
    clip_put "$DESKTOP_TMP/in"
    wait_for 10 clip_is "$1" || fail "xclip did not take the clipboard over"
    shift
    local expected=$1
    shift
    "$@"
    wait_for 10 clip_is "$expected" || fail "after '$*': clipboard '$(xclip -selection clipboard -o)', expected '$expected'"
}
clip_is() { [[ $(xclip -selection clipboard -o 2>/dev/null) == "$1" ]]; }

note "the four command labels"
converts "Vado Duvo Şiş çay 😀" "Vâdø Dµvø \$ì\$ ¢ây 😀" click $(label 1)
converts "Vado Duvo Şiş" "V4d0 Duv0 Ş1ş" click $(label 2)
converts "çalışkan ilk" "çALışKAN ILK" click $(label 3)
converts "ÇİĞDEM ISIK" "ÇİĞdem isik" click $(label 4)
[[ $(pixel_at $((371 + 113)) $((315 + 30))) == "0,255,255" ]] || fail "the gauge is not full"

note "the menu at the pointer, its access keys run the hacks"
menu_then() { # menu_then KEY: right-click the face, then press KEY in the open menu
    xdotool mousemove $((371 + 150)) $((315 + 125)) click 3
    wait_for 5 menu_open || fail "the menu did not open"
    xdotool key "$1"
}
menu_open() { xdotool search --onlyvisible --classname vadoduvo 2>/dev/null | grep -qv "^$w\$"; }
converts "Vado Duvo" "Vâdø Dµvø" menu_then 1
converts "Vado Duvo" "V4d0 Duv0" menu_then 2

note "help message: Enter closes it"
menu_then y
wait_for 10 window_visible "Yardım" || fail "the help message did not open"
xdotool key Return
wait_for 10 window_gone "Yardım" || fail "Enter did not close the help message"

note "Çıkış ends the program with status 0"
click $(label 6)
ended() { ! kill -0 "$pid" 2>/dev/null; }
wait_for 10 ended || fail "the program did not end"
wait "$pid"
status=$?
[[ $status == 0 ]] || fail "exit status $status"
echo "PASS"
