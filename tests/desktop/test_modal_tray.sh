#!/usr/bin/env bash
# The notification-area icon while the About dialog or the help message is open, on an XEmbed
# host (trayer): its double-click converts the clipboard, also with the main window hidden,
# and its right-click opens the menu, whose commands work; the main window takes no clicks
# meanwhile. The dialog, minimized, is back at once, and all still works afterwards. The
# icon's "Hakkında" inside the help message opens the dialog over it, which takes the keys;
# its "Çıkış" there ends the program.
source "$(dirname "$0")/lib.sh"
VADODUVO=$1
instance=$(basename "$VADODUVO")

desktop_start --tray
program_start "$VADODUVO"
wait_for 10 tray_icon_shown "$instance" || fail "no icon in the panel"
read -r x y iw ih <<<"$(tray_icon_geometry "$instance")"
cx=$((x + iw / 2))
cy=$((y + ih / 2))

d=0 b=0
menu_closed() { ! menu_open; }
double_click_icon() { click "$cx" "$cy" 1 2; }
# icon_menu KEY...: right-click the icon, then type the keys into its menu.
icon_menu() {
    # A menu that is still on its way out would take the click and the keys.
    wait_for 5 menu_closed || fail "a menu of the program is still open"
    # A right double-click on the icon opens no menu: a quick step in between must not make
    # two right-clicks one.
    apart_from_last_click
    xdotool mousemove "$cx" "$cy" click 3
    click_done
    wait_for 5 menu_open || fail "the icon's menu did not open"
    xdotool key --delay 60 "$@"
}
# press_until_gone TITLE KEY: the focus may still be on its way to the window (the window
# manager focuses a clicked window, the program hands it on to the modal one): press again.
press_until_gone() {
    for _ in 1 2 3 4 5 6; do
        xdotool key "$2"
        wait_for 1 window_gone "$1" && return 0
    done
    return 1
}

note "About open: the icon's double-click and menu convert"
click $(label 5)
wait_for 10 window_visible "Hakkında" || fail "'Hakkında' did not open the dialog"
d=$(window_id "Hakkında")
converts "Vado Duvo" "Vâdø Dµvø" double_click_icon
converts "Vado Duvo" "V4d0 Duv0" icon_menu 2
window_visible "Hakkında" || fail "the dialog went away"

note "the main window takes no clicks meanwhile"
xdotool windowmove "$d" 40 60 # out of the main window's way
wait_for 10 test "$(window_geometry "$d" | cut -d' ' -f1)" -lt 330 || fail "the dialog did not move"
printf 'abc' >"$DESKTOP_TMP/in"
clip_put "$DESKTOP_TMP/in"
click $(label 3) # "Text Büyüt" would make it ABC, and the double-click then ÅßC
double_click_icon
wait_for 10 clip_is "âb©" || fail "clipboard '$(xclip -selection clipboard -o)', not âb©"

note "minimized, the dialog is back at once; the icon and the dialog still work"
minimized_and_back "$d" || fail "the dialog did not come back after minimizing ($?)"
wait_for 5 window_mapped "$d" || fail "the dialog is not shown"
converts "Vado Duvo" "Vâdø Dµvø" double_click_icon
press_until_gone "Hakkında" Return || fail "Enter did not close the dialog"
d=0
converts "abc" "ABC" click $(label 3)

note "help message open, main window hidden: the double-click converts, the window stays hidden"
click $((wx + 271)) $((wy + 124)) # ">"
wait_for 5 window_unmapped "$w" || fail "> did not hide the window"
# The hidden window loses the focus; a menu that opens before the program has taken that in
# is closed at once, and a loaded machine can delay it (one run in eight without this wait,
# none in twenty with it). Nothing outside the program tells when it has.
sleep 1
icon_menu y
wait_for 10 window_visible "Yardım" || fail "the icon's 'Yardım' did not open the help message"
b=$(window_id "Yardım")
converts "Vado Duvo" "Vâdø Dµvø" double_click_icon
wait_for 5 window_unmapped "$w" || fail "the window stayed shown"

note "the icon's Hakkında opens the dialog over the help message, and the dialog takes Enter"
icon_menu h
wait_for 10 window_visible "Hakkında" || fail "the icon's 'Hakkında' did not open the dialog"
d=$(window_id "Hakkında")
press_until_gone "Hakkında" Return || fail "Enter did not close the dialog"
d=0
window_visible "Yardım" || fail "the help message went away"

note "the icon's Çıkış ends the program with the help message open"
exits_with_zero_after icon_menu Up Return
echo PASS
