#!/usr/bin/env bash
# The program's notification-area icon on Xfce's panel, a StatusNotifierItem host: a right-click
# opens the panel's menu at the icon with the window's menu in it (its captions, access keys,
# greying and check marks, as they are when it opens), its entries run the window menu's
# handlers, and the program opens no menu of its own. The panel activates the icon once per
# click: a double-click converts the clipboard, a single click does nothing.
source "$(dirname "$0")/lib.sh"
VADODUVO=$1

xfce_start
program_start "$VADODUVO"
wait_for 20 systray_icon_painted || fail "no icon in the panel: $(xfce_logs)"
read -r x y iw ih <<<"$(systray_geometry)"
cx=$((x + iw / 2))
cy=$((y + ih / 2))

# right_click_menu: a right-click on the icon, which opens the panel's menu above it.
right_click_menu() {
    apart_from_last_click
    xdotool mousemove "$cx" "$cy" click 3
    click_done
    wait_for 5 host_menu_open || fail "the panel opened no menu"
    local mx my mw mh
    read -r mx my mw mh <<<"$(host_menu_geometry)"
    ((mx <= cx && cx <= mx + mw + 8 && my + mh <= y + 2 && my + mh >= y - 40)) ||
        fail "the menu is at $mx,$my ${mw}x$mh, the icon at $cx,$cy"
    menu_open && fail "the program opened a menu of its own"
    return 0
}

note "the host shows the window's menu: captions with access keys, greying, check marks"
right_click_menu
[[ $(exported_menu) == "$PROGRAM_MENU" ]] || fail "the menu the panel shows: $(exported_menu)"

note "an access key in the panel's menu runs the entry's handler"
printf 'Vado Duvo' >"$DESKTOP_TMP/in"
clip_put "$DESKTOP_TMP/in"
wait_for 10 clip_is "Vado Duvo" || fail "xclip did not take the clipboard over"
xdotool key 1
wait_for 10 clip_is "Vâdø Dµvø" || fail "Vado Duvo [1] did not convert: '$(xclip -selection clipboard -o)'"
wait_for 5 host_menu_closed || fail "the menu stays open"

note "greying follows the window: hidden, Sakla is greyed and the first entry is Göster"
click $((wx + 271)) $((wy + 124))
wait_for 5 window_unmapped "$w" || fail "> did not hide the window"
right_click_menu
wait_for 5 menu_has 'Sakla \[off\]' || fail "Sakla is not greyed: $(exported_menu)"
wait_for 5 menu_has 'Göster' || fail "Göster is greyed: $(exported_menu)"
xdotool key Down Return
wait_for 5 window_mapped "$w" || fail "Göster did not show the window"

note "the check mark follows the window: Ayarlar, Daima Üstte turns staying on top off"
is_above "$w" || fail "the window does not stay on top"
right_click_menu
xdotool key a
xdotool key a
wait_for 5 is_not_above "$w" || fail "Daima Üstte did not turn staying on top off"
wait_for 5 menu_has '  D_aima Üstte' || fail "Daima Üstte is still checked: $(exported_menu)"

note "a single click does nothing; a double-click converts"
printf 'Vado Duvo' >"$DESKTOP_TMP/in"
clip_put "$DESKTOP_TMP/in"
wait_for 10 clip_is "Vado Duvo" || fail "xclip did not take the clipboard over"
activations() { grep -c 'activated:' "$DESKTOP_TMP/vadoduvo.log"; }
before=$(activations)
apart_from_last_click
click "$cx" "$cy"
click_done
wait_for 5 more_than activations "$before" || fail "the panel did not activate the icon"
apart_from_last_click # the double-click time is over
clip_is "Vado Duvo" || fail "a single click changed the clipboard: '$(xclip -selection clipboard -o)'"
host_menu_open && fail "a single click opened a menu"
window_mapped "$w" || fail "a single click hid the window"
click "$cx" "$cy" 1 2
click_done
wait_for 10 clip_is "Vâdø Dµvø" ||
    fail "a double-click did not convert: '$(xclip -selection clipboard -o)'"
window_mapped "$w" || fail "the window went away"

note "Çıkış in the panel's menu ends the program with status 0 and takes the icon away"
right_click_menu
exits_with_zero_after xdotool key Up Return
wait_for 10 sni_item_gone || fail "the icon stays: $(sni_items)"
echo PASS
