#!/usr/bin/env bash
# The real program's notification-area icon on an XEmbed host (trayer): it appears with the
# program, its double-click converts the clipboard whether the window is shown or hidden
# (and leaves it as it was), its right-click opens the window's menu, whose "Göster" brings
# a hidden window back, and it goes when the program ends.
source "$(dirname "$0")/lib.sh"
VADODUVO=$1
instance=$(basename "$VADODUVO")

desktop_start --tray
program_start "$VADODUVO"

note "the icon is embedded in the notification area"
wait_for 10 tray_icon_shown "$instance" || fail "no icon in the panel"
read -r x y iw ih <<<"$(tray_icon_geometry "$instance")"
cx=$((x + iw / 2))
cy=$((y + ih / 2))

double_click_converts() { # double_click_converts INPUT EXPECTED
    printf '%s' "$1" >"$DESKTOP_TMP/in"
    clip_put "$DESKTOP_TMP/in"
    wait_for 10 clip_is "$1" || fail "xclip did not take the clipboard over"
    click "$cx" "$cy" 1 2
    wait_for 10 clip_is "$2" ||
        fail "after a double-click: clipboard '$(xclip -selection clipboard -o)', expected '$2'"
}

note "a double-click converts while the window is shown, and it stays shown"
double_click_converts "Vado Duvo Şiş" "Vâdø Dµvø \$ì\$"
window_mapped "$w" || fail "the window went away"

note "> hides the window; a double-click converts and the window ends hidden"
click $((wx + 271)) $((wy + 124))
wait_for 5 window_unmapped "$w" || fail "> did not hide the window"
double_click_converts "Vado Duvo" "Vâdø Dµvø"
wait_for 5 window_unmapped "$w" || fail "the window stayed shown after the double-click"
window_gone "Korvel Vado Duvo" || fail "the window is listed as visible"

note "a right-click opens the menu; Göster brings the window back where it was"
xdotool mousemove "$cx" "$cy" click 3
wait_for 5 menu_open || fail "the menu did not open"
# Down goes to the first item that can be chosen: with Sakla greyed, that is Göster.
xdotool key Down Return
wait_for 5 window_mapped "$w" || fail "Göster did not show the window"
[[ $(window_geometry "$w" | cut -d' ' -f1,2) == "$wx $wy" ]] ||
    fail "shown at $(window_geometry "$w"), was at $wx $wy"

note "Çıkış ends the program with status 0 and takes the icon away"
exits_with_zero_after click $(label 6)
wait_for 10 tray_icon_gone "$instance" || fail "the icon stays in the panel"
echo PASS
